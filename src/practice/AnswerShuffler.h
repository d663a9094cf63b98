#pragma once

#include <array>
#include <cstdint>
#include <random>

// Decides where the four answers of a question go: each of the 24
// arrangements is equally likely. One generator serves the whole run.
class AnswerShuffler
{
public:
    // arrangement[i] is the slot (0 to 3) that receives answer i (A, B, C, D).
    using Arrangement = std::array<int, 4>;

    explicit AnswerShuffler(std::uint64_t seed);
    // Seeded once from the system's source of randomness.
    static AnswerShuffler fromEntropy();

    Arrangement next();
    // The run's one source of randomness, for whatever else is drawn at random.
    std::mt19937_64& engine() { return m_engine; }

private:
    std::mt19937_64 m_engine;
};
