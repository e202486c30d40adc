// Check(property): a fuzz target's assertion. It ends the run when the
// property does not hold, naming it, so libFuzzer keeps the input that
// broke it.
#pragma once

#include <cstdio>
#include <cstdlib>

inline void Holds(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "does not hold: %s\n", what);
    std::abort();
}
#define Check(property) Holds(property, #property)
