#pragma once

#include <QString>

#include <array>
#include <cstddef>

// The classes of the amateur radio operator exam.
enum class ExamClass { A, B, C };

// The paper of a class as the real exam sets it.
struct ExamRules
{
    ExamClass examClass = ExamClass::A;
    char letter = 'A';
    int questions = 0;
    int single = 0;   // questions with one right answer
    int multiple = 0; // questions with several right answers
    int minutes = 0;
    int passMark = 0; // right answers needed to pass

    // "A类"
    QString name() const { return QLatin1Char(letter) + QStringLiteral("类"); }

    static const ExamRules& of(ExamClass examClass);
};

// Every class, in the order the exam window offers them: the one place that
// says what a class is. Its row for a class stands at the class's number.
inline constexpr auto ExamClasses = std::to_array<ExamRules>({
    {ExamClass::A, 'A', 40, 32, 8, 40, 30},
    {ExamClass::B, 'B', 60, 45, 15, 60, 45},
    {ExamClass::C, 'C', 90, 70, 20, 90, 70},
});

constexpr bool examClassesInOrder()
{
    for (std::size_t i = 0; i < ExamClasses.size(); ++i) {
        const ExamRules& rules = ExamClasses[i];
        if (static_cast<std::size_t>(rules.examClass) != i || rules.single + rules.multiple != rules.questions)
            return false;
    }
    return true;
}
static_assert(examClassesInOrder(), "a class's row must stand at its number, and its kinds add up to its paper");

inline const ExamRules& ExamRules::of(ExamClass examClass)
{
    return ExamClasses[static_cast<std::size_t>(examClass)];
}
