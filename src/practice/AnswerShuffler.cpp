#include "AnswerShuffler.h"

#include <utility>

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

// Unbiased: draws that fall into the incomplete last run of `bound` values are thrown away.
std::uint64_t AnswerShuffler::drawBelow(std::uint64_t bound)
{
    const std::uint64_t usable = std::mt19937_64::max() - (std::mt19937_64::max() % bound + 1) % bound;
    std::uint64_t value = m_engine();
    while (value > usable)
        value = m_engine();
    return value % bound;
}

AnswerShuffler::Arrangement AnswerShuffler::next()
{
    Arrangement slots{0, 1, 2, 3};
    for (int i = 3; i > 0; --i) {
        const int j = static_cast<int>(drawBelow(std::uint64_t(i) + 1));
        std::swap(slots[i], slots[j]);
    }
    return slots;
}
