// SPDX-FileCopyrightText: 2026 The libcusinfo developers
// SPDX-License-Identifier: MIT
// A host whose abort() returns, as one was seen to: while g_bAbortReturns is
// set, abort() writes "abort returned" and returns; otherwise it ends the
// process as abort does. Kept apart from the C library's declaration of
// abort(), which promises that it never returns.
#include <signal.h>
#include <unistd.h>

volatile bool g_bAbortReturns = false;

extern "C" void abort(void)
{
    if (g_bAbortReturns)
    {
        static const char s_acLine[] = "abort returned\n";
        (void)!write(STDOUT_FILENO, s_acLine, sizeof(s_acLine) - 1);
        return;
    }
    signal(SIGABRT, SIG_DFL);
    raise(SIGABRT);
    _exit(134);
}
