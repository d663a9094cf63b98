#pragma once

#include "exam/ExamClock.h"

#include <cstdint>
#include <random>

// What an exam takes from outside: the clock its time is read from, and the
// seed of the random draw. Tests give a clock they move by hand and a fixed seed.
struct ExamSources
{
    ExamClock::Source clock;
    std::uint64_t seed = 0;

    // The system's monotonic clock and a seed from the system's source of randomness.
    static ExamSources real()
    {
        std::random_device device;
        return {ExamClock::steady(), (std::uint64_t(device()) << 32) | device()};
    }
};
