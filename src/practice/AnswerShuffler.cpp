/*
 * Holds one random engine whose state moves on with each shuffle, so the same seed and calls
 * repeat the same arrangements.
 */
#include "practice/AnswerShuffler.h"

#include <algorithm>

AnswerShuffler::AnswerShuffler(std::uint64_t seed)
    : m_engine(seed)
{
}

AnswerShuffler AnswerShuffler::fromEntropy()
{
    std::random_device device;
    const std::uint64_t seed = (std::uint64_t(device()) << 32) ^ device();
    return AnswerShuffler(seed);
}

AnswerShuffler::Arrangement AnswerShuffler::next()
{
    Arrangement slots{0, 1, 2, 3};
    std::shuffle(slots.begin(), slots.end(), m_engine);
    return slots;
}
