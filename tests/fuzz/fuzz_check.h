#pragma once

#include <cstdio>
#include <cstdlib>

// Ends the fuzzer with a message when a reader breaks a rule it must keep
// for any input: libFuzzer saves the input as a finding.
#define FUZZ_CHECK(condition, what)                                                                          \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "fuzz check failed: %s (%s)\n", what, #condition);                          \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)
