// SPDX-FileCopyrightText: 2026 The libcusinfo developers
// SPDX-License-Identifier: MIT
#include "ChildProcess.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

ChildResult RunInChild(const std::function<void()>& fn)
{
    // Unflushed text would otherwise be written twice, by parent and child.
    std::fflush(stdout);
    std::fflush(stderr);
    int aiPipe[2];
    if (pipe(aiPipe) != 0)
    {
        std::perror("pipe");
        std::abort();
    }
    const pid_t pid = fork();
    if (pid < 0)
    {
        std::perror("fork");
        std::abort();
    }
    if (pid == 0)
    {
        // No core file: under qemu-user each would be the emulator's, >100 MB.
        const struct rlimit noCore = {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        close(aiPipe[0]);
        dup2(aiPipe[1], STDOUT_FILENO);
        close(aiPipe[1]);
        // qemu and sanitizers report aborts on stderr; that is not ours to read.
        const int iNull = open("/dev/null", O_WRONLY);
        dup2(iNull, STDERR_FILENO);
        fn();
        std::fflush(stdout);
        _exit(0);
    }
    close(aiPipe[1]);
    ChildResult result;
    char acChunk[512];
    ssize_t n;
    while ((n = read(aiPipe[0], acChunk, sizeof(acChunk))) != 0)
    {
        if (n > 0)
        {
            result.output.append(acChunk, static_cast<size_t>(n));
        }
        else if (errno != EINTR)
        {
            break;
        }
    }
    close(aiPipe[0]);
    int iStatus = 0;
    pid_t waited;
    do
    {
        waited = waitpid(pid, &iStatus, 0);
    } while (waited < 0 && errno == EINTR);
    if (WIFSIGNALED(iStatus))
    {
        result.iSignal = WTERMSIG(iStatus);
    }
    else if (WIFEXITED(iStatus))
    {
        result.iExitCode = WEXITSTATUS(iStatus);
    }
    return result;
}

unsigned char* SharedPage()
{
    static void* const pPage = mmap(NULL, kSharedPageSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (pPage == MAP_FAILED)
    {
        std::perror("mmap");
        std::abort();
    }
    return static_cast<unsigned char*>(pPage);
}
