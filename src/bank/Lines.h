#pragma once

#include <QByteArrayView>

#include <algorithm>

// The tag of a bank line is its first three bytes; "[I]" starts a question.
inline constexpr qsizetype TagSize = 3;
inline constexpr QByteArrayView CodeTag("[I]");
inline constexpr QByteArrayView EndTag("[P]");

// Removes every byte of value 32 or less from both ends.
inline QByteArrayView trimmedLine(QByteArrayView line)
{
    const char* begin = line.data();
    const char* end = begin + line.size();
    while (begin < end && static_cast<unsigned char>(*begin) <= 32)
        ++begin;
    while (end > begin && static_cast<unsigned char>(end[-1]) <= 32)
        --end;
    return QByteArrayView(begin, end - begin);
}

// The tag of a trimmed line: its first three bytes, or fewer.
inline QByteArrayView tagOf(QByteArrayView trimmed)
{
    return trimmed.first(std::min(TagSize, trimmed.size()));
}

// Whether a trimmed line is "[X]" followed by its value, for the letter X.
inline bool hasTag(QByteArrayView trimmed, char letter)
{
    return trimmed.size() >= TagSize && trimmed[0] == '[' && trimmed[1] == letter && trimmed[2] == ']';
}
