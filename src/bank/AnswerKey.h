#pragma once

#include <QStringView>

#include <cstdint>

// The right answers of a question, one bit an answer: A is bit 0, B bit 1,
// C bit 2 and D bit 3.
class AnswerSet
{
public:
    constexpr AnswerSet() = default;
    static constexpr AnswerSet only(int answer) { return AnswerSet(std::uint8_t(1u << answer)); }
    static constexpr AnswerSet fromBits(unsigned bits) { return AnswerSet(std::uint8_t(bits & 0xFu)); }

    constexpr unsigned bits() const { return m_bits; }
    constexpr bool contains(int answer) const { return (m_bits >> answer) & 1u; }
    constexpr bool isEmpty() const { return m_bits == 0; }
    int count() const;
    // More than one right answer: the question is answered by ticking boxes.
    bool isMultiple() const { return count() > 1; }

    AnswerSet with(int answer) const { return fromBits(m_bits | (1u << answer)); }
    AnswerSet without(int answer) const { return fromBits(m_bits & ~(1u << answer)); }

    // "AC": the letters of the answers in the set, A to D.
    QString letters() const;

    friend constexpr bool operator==(AnswerSet, AnswerSet) = default;

private:
    constexpr explicit AnswerSet(std::uint8_t bits)
        : m_bits(bits)
    {
    }

    std::uint8_t m_bits = 0;
};

// The answer key of a "[T]" line: one or more of the letters A to D, in
// either letter case, full-width ones included (all letters of a key in one
// of these forms), with blanks, commas (half- or full-width) or "、" between
// them and nothing else; a letter named twice counts once. Any other value, an empty one included, is no key: its
// question cannot be scored. A question without a "[T]" line has "[A]" as its
// one right answer.
//
// The key arrives as text: a byte of a GBK character can look like a letter.
namespace AnswerKey {

// The right answers the key names; empty when the value is no key.
AnswerSet rightAnswers(QStringView key);
inline AnswerSet withoutKey()
{
    return AnswerSet::only(0);
}

} // namespace AnswerKey
