#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// Synthetic question banks: GBK text with some ASCII, CR LF line ends and a
// blank line between blocks, every block with all six tags. The same size and
// seed always give the same bytes.
namespace BankGenerator {

constexpr std::uint64_t DefaultSeed = 20240601;

// Value lengths in bytes, tag excluded.
constexpr qsizetype ShortestQuestion = 40;
constexpr qsizetype LongestQuestion = 330;
constexpr qsizetype ShortestAnswer = 10;
constexpr qsizetype LongestAnswer = 120;
// The longest line a generated bank can hold: a question line without its CR LF.
constexpr qsizetype LongestLine = 3 + LongestQuestion;

// The entry of the question numbered `number` (from 1): "[I]LK0001", ...
QByteArray questionEntry(qsizetype number);

QByteArray generate(qsizetype questions, std::uint64_t seed = DefaultSeed);

// Writes generate(questions, seed) to `path`; throws IoError.
void writeBank(const QString& path, qsizetype questions, std::uint64_t seed = DefaultSeed);

} // namespace BankGenerator
