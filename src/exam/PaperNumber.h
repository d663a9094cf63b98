#pragma once

#include "exam/ExamClass.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <random>

// The number printed on a paper: nine digits, the first the paper's class
// (1 for the first row of ExamClasses), the other eight the seed of its draw.
// The same number gives the same paper again from the same bank
// ("按试卷编号考试"), whichever class the window has chosen.
namespace PaperNumber {

inline constexpr quint32 SeedsPerClass = 100'000'000;

// A new number of `examClass`, from the exam's own random source.
quint32 next(ExamClass examClass, std::mt19937_64& random);
// The number typed, blanks and dashes ignored; none when it is not nine
// digits or its first digit is no class.
std::optional<quint32> parse(const QString& typed);
ExamClass classOf(quint32 number);
// The random source a paper of `number` is drawn with.
std::mt19937_64 randomOf(quint32 number);

} // namespace PaperNumber
