// The whole of a host program's main, and how its messages and failures are said.
#pragma once

#include <ostrel/Version.h>

#include <cstdio>
#include <string>

#include "CommandLine.h"

namespace kalto {

// Prints "<program>: <message>" on standard error.
inline void Complain(const char* program, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", program, message.c_str());
}

// For a run that failed: says why and gives its exit status, 1.
inline int Fail(const char* program, const std::string& message) {
    Complain(program, message);
    return 1;
}

// Reads the program's Options (which have `help` and `version` flags) with
// `parse`, prints `usage` for --help and the project's version for
// --version, refuses a command line it cannot run with status 2, and
// otherwise returns `run(options)`.
template <typename Options>
int RunProgram(const char* program, int argc, char** argv, Options (*parse)(int, char**),
               const char* usage, int (*run)(const Options&)) {
    Options options;
    try {
        options = parse(argc, argv);
    } catch (const UsageError& refusal) {
        Complain(program, refusal.what());
        std::fprintf(stderr, "Try '%s --help'.\n", program);
        return 2;
    }
    if (options.help) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (options.version) {
        std::printf("%s %s\n", program, OSTREL_VERSION_STRING);
        return 0;
    }
    return run(options);
}

}  // namespace kalto
