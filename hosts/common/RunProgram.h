// The whole of a host program's main.
#pragma once

#include <ostrel/Version.h>

#include <cstdio>

#include "CommandLine.h"

namespace kalto {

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
        std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", program, refusal.what(), program);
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
