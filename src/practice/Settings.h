#pragma once

#include <QHash>
#include <QString>

#include <array>
#include <limits>

// Every setting the program keeps, in one table: its name in the learning
// record's table of settings, its default, and the values it may take. A
// number kept outside its range reads as the nearest one inside it; a value
// that is no value of its kind reads as the default.
namespace Settings {

struct Number
{
    const char* name;
    qint64 byDefault;
    qint64 least;
    qint64 most;
};

struct Fraction
{
    const char* name;
    double byDefault;
    double least;
    double most;
};

struct Flag
{
    const char* name;
    bool byDefault;
};

// Any text; what it must be is said beside it, and checked where it is read.
struct Text
{
    const char* name;
    const char* byDefault;
};

inline constexpr qint64 Unbounded = std::numeric_limits<qint64>::max();

// --- display
// The text size, in percent of the form's 12 pixels.
inline constexpr Number TextSize{"display/textSize", 100, 100, 200};
// "system", "light" or "dark" (Theme::choiceOf).
inline constexpr Text Theme{"display/theme", "system"};
// Where a window was left (WindowPlace::fromText); empty for never.
inline constexpr Text MainWindowPlace{"window/main", ""};
inline constexpr Text ExamWindowPlace{"window/exam", ""};
inline constexpr Text FigureWindowPlace{"window/figure", ""};

// --- the schedule
// The recall the schedule aims for at a question's next review.
inline constexpr Fraction Retention{"drill/retention", 0.90, 0.80, 0.97};
// New questions "到期复习" brings in a day.
inline constexpr Number NewPerDay{"drill/newPerDay", 30, 0, 500};
// The day (StudyDay) that NewToday counts, and how many it brought in.
inline constexpr Number NewDay{"review/newDay", 0, 0, Unbounded};
inline constexpr Number NewToday{"review/newCount", 0, 0, Unbounded};

// --- the plan to the exam
// The day of the real exam, "yyyy-MM-dd"; empty for no plan.
inline constexpr Text ExamDate{"plan/examDate", ""};
// The class sat then: a letter of the classes' table, "A" when it is none.
inline constexpr Text ExamClassLetter{"plan/examClass", "A"};
// The minutes a day the candidate has for study.
inline constexpr Number MinutesPerDay{"plan/minutesPerDay", 30, 10, 240};

// --- the memory model
// The weights the schedule runs on, FSRS-6's 21 as numbers apart by spaces
// (ModelFit::weightsFromText); empty for the published ones.
inline constexpr Text ModelWeights{"model/weights", ""};
// The last fit to the candidate's answers: how many answers it read, what
// came of it ("fitted", "notBetter", "tooFew"; empty for none yet) and, when
// fitted, how much lower the held-out log loss is than the defaults' (0.12
// for 12 %).
inline constexpr Number ModelFitAnswers{"model/fitAnswers", 0, 0, Unbounded};
inline constexpr Text ModelFitOutcome{"model/fitOutcome", ""};
inline constexpr Fraction ModelFitGain{"model/fitGain", 0, 0, 1};

// --- the bank
// How many of its questions the last import of a bank found changed (or the
// last read that found any changed, when another program wrote it), and when.
inline constexpr Number BankChanged{"bank/changed", 0, 0, Unbounded};
inline constexpr Number BankChangedAt{"bank/changedAt", 0, 0, Unbounded};

// --- the drill
// "答错时显示正确答案".
inline constexpr Flag ShowRight{"drill/showRight", false};
// Where the drill was left: a study mode's key (StudyModeInfo::fromKey), its
// chapter, the question's code and its number in the list.
inline constexpr Text PlaceMode{"place/mode", "sequential"};
inline constexpr Text PlaceChapter{"place/chapter", ""};
inline constexpr Text PlaceCode{"place/code", ""};
inline constexpr Number PlaceNumber{"place/number", 1, 1, Unbounded};

// Every name above, once: a test keeps them apart.
inline constexpr std::array AllNames{
    TextSize.name,        Theme.name,           MainWindowPlace.name, ExamWindowPlace.name, FigureWindowPlace.name,
    Retention.name,       NewPerDay.name,       NewDay.name,          NewToday.name,        ShowRight.name,
    PlaceMode.name,       PlaceChapter.name,    PlaceCode.name,       PlaceNumber.name,     ModelWeights.name,
    ModelFitAnswers.name, ModelFitOutcome.name, ModelFitGain.name,    ExamDate.name,        ExamClassLetter.name,
    MinutesPerDay.name,   BankChanged.name,     BankChangedAt.name,
};

// The values as they are kept: a name's text, by name.
using Stored = QHash<QString, QString>;

qint64 read(const Stored& stored, const Number& key);
double read(const Stored& stored, const Fraction& key);
bool read(const Stored& stored, const Flag& key);
QString read(const Stored& stored, const Text& key);

// The text a value is kept as, brought into its range first.
QString text(const Number& key, qint64 value);
QString text(const Fraction& key, double value);
QString text(const Flag& key, bool value);

// Several settings changed at once, written in one go.
class Changes
{
public:
    Changes& set(const Number& key, qint64 value);
    Changes& set(const Fraction& key, double value);
    Changes& set(const Flag& key, bool value);
    Changes& set(const Text& key, const QString& value);

    const Stored& values() const { return m_values; }

private:
    Stored m_values;
};

} // namespace Settings
