// Runs a command line through the shell and keeps what it printed on standard
// output and how it ended. Redirections (" 2>&1", " 2>file") are the caller's.
#pragma once

#include <cstdio>
#include <string>
#include <sys/wait.h>

struct ProgramRun {
    int status = -1;  // the exit status; -1 when it could not start or did not exit normally
    std::string output;
};

inline ProgramRun runProgram(std::string const& command) {
    ProgramRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[4096];
    size_t read = 0;
    while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        run.output.append(buffer, read);
    }
    int const status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
