/* Checks for the Windows test programs (one source file each): a failed
 * check is counted in `failures` and printed with its place, and the run
 * goes on, so one run reports every difference. */
#ifndef OSTREL_TEST_CHECK_H
#define OSTREL_TEST_CHECK_H

#include <stdio.h>

static int failures;

#define CHECK(condition, ...)                                                    \
    do {                                                                         \
        if (!(condition)) {                                                      \
            ++failures;                                                          \
            printf("%s:%d: check failed: %s: ", __FILE__, __LINE__, #condition); \
            printf(__VA_ARGS__);                                                 \
            printf("\n");                                                        \
        }                                                                        \
    } while (0)

#endif
