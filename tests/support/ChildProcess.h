// SPDX-FileCopyrightText: 2026 The libcusinfo developers
// SPDX-License-Identifier: MIT
// Runs a call in a child process and reports how the child ended and what it
// wrote on standard output: the library's contract checks print there and abort.
#ifndef CUSINFO_TESTS_CHILD_PROCESS_H
#define CUSINFO_TESTS_CHILD_PROCESS_H

#include <functional>
#include <string>

struct ChildResult
{
    int iSignal = 0;    // the signal that ended the child, or 0
    int iExitCode = -1; // its exit code when it exited normally
    std::string output; // everything it wrote on standard output
};

// Forks, runs fn with standard output on a pipe (standard error discarded, no
// core file), and waits. A child whose fn returns exits with code 0.
ChildResult RunInChild(const std::function<void()>& fn);

// A page shared with forked children, so the parent can still see what a
// child that aborted did (or did not do) to a buffer.
unsigned char* SharedPage();
const unsigned kSharedPageSize = 4096;

#endif
