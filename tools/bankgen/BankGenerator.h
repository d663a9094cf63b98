#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// Synthetic question banks: GBK text with some ASCII, CR LF line ends and a
// blank line between blocks, every block with all six tags. The same size and
// seed always give the same bytes.
//
// Banks in the layout of the national bank of 2025 as well: one record per
// question, "[J]" former code, "[P]" section, "[I]" code, "[Q]", "[T]" key,
// "[A]" to "[D]" and, on some, "[F]" figure, with a blank line between
// records, as GBK with CR LF or as UTF-8 with LF.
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

enum class TextForm { GbkCrLf, Utf8Lf };

// Answers of the 2025 layout run longer: some of them wrap in their slot.
constexpr qsizetype LongestNationalAnswer = 240;

// The entry of the question numbered `number` (from 1): "[I]MC1-0001", ...
QByteArray nationalEntry(qsizetype number);
// The key of question `number`: mostly "A", some other single letters and
// some keys of several letters ("AB", "ABC", "ABCD", "AC", "BCD").
QByteArray nationalKey(qsizetype number);
// The figure file that question `number` names ("LK0004.jpg"); empty for
// the questions without a figure, which are most.
QString nationalFigure(qsizetype number);

QByteArray generateNational(qsizetype questions, TextForm form, std::uint64_t seed = DefaultSeed);
void writeNationalBank(const QString& path, qsizetype questions, TextForm form, std::uint64_t seed = DefaultSeed);

} // namespace BankGenerator
