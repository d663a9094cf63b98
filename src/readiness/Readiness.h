#pragma once

#include "bank/Bank.h"
#include "exam/ExamClass.h"
#include "exam/ExamPool.h"
#include "practice/Coverage.h"
#include "practice/LearningMemory.h"
#include "practice/ScoreChance.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <memory>
#include <optional>

// What readiness needs of a bank, read once: each question (the first of
// equal codes, in file order) with its chapter and kind, the questions of each
// chapter, and the papers of every class the bank can give.
class ReadinessOutline
{
public:
    struct Question
    {
        QString code;
        QByteArray entry; // "[I]" and the code, as the drill shows a question
        QString chapter;  // empty when the question has no section code
        bool multiple = false;
    };

    // No bank: no question, and no class's paper.
    ReadinessOutline() = default;
    explicit ReadinessOutline(std::shared_ptr<const Bank> bank);

    const QList<Question>& questions() const { return m_questions; }
    // The number of the question with this code; -1 when the bank has none.
    qsizetype numberOf(const QString& code) const { return m_numbers.value(code, -1); }
    const ExamPool& pool() const { return m_pool; }
    // The chapters in the order of their numbers.
    const QList<QString>& chapters() const { return m_chapters; }
    // The numbers of the questions of chapters().at(chapter), in file order.
    const QList<qsizetype>& questionsOf(qsizetype chapter) const { return m_chapterQuestions.at(chapter); }
    // The numbers of the questions without a section code, in file order.
    const QList<qsizetype>& unchaptered() const { return m_unchaptered; }

private:
    QList<Question> m_questions;
    QHash<QString, qsizetype> m_numbers;
    QList<QString> m_chapters;
    QList<QList<qsizetype>> m_chapterQuestions; // by chapter, as m_chapters
    QList<qsizetype> m_unchaptered;
    ExamPool m_pool;
};

// A class's paper as the candidate would sit it today.
struct ClassOutlook
{
    ExamClass examClass = ExamClass::A;
    bool canFill = false; // the bank holds enough questions for the real paper
    int questions = 0;
    int passMark = 0;
    double passChance = 0;
    // The pass chance were every question's chance off the same way, as
    // much as the record cannot rule out: about 80 % chance it lies between.
    double passLow = 0;
    double passHigh = 0;
    double meanScore = 0;
    ScoreChance::Interval likely; // the scores of about 80 % chance
    // The score were the chances right as they are, and how it moves with
    // the error they share: what a mock of the class is checked against.
    PaperExpectation expected;
};

struct ChapterState
{
    QString chapter;
    int questions = 0;
    int known = 0;
    double meanChance = 0;
    // The points the chapter's questions are expected to cost on each
    // class's paper: how often each is drawn onto it, times its chance of a
    // wrong answer.
    std::array<double, ExamClasses.size()> pointsLost{};
};

struct Readiness
{
    bool hasAnswers = false;
    std::array<ClassOutlook, ExamClasses.size()> classes;
    // By the outline's questions, in their order.
    QList<Coverage> coverage;
    QList<double> chance;         // of a right answer, calibrated
    QList<double> recall;         // as the schedule predicts it now; 0 for a question never answered
    QList<ChapterState> chapters; // in the outline's order of chapters
};

// The `count` chapters whose questions cost the most points on a paper of
// `examClass`, most first; of equal cost (as when the bank cannot fill the
// paper), the lowest mean chance first, then in the order given.
QList<ChapterState> chaptersLosingMost(QList<ChapterState> chapters, ExamClass examClass, qsizetype count = 3);

// How many times each of the outline's questions comes onto a paper of
// `examClass`, on average over the papers it may draw; 0 for every question
// when the bank cannot fill the paper.
QList<double> paperShares(const ReadinessOutline& outline, ExamClass examClass);

// The outlook of every class when each of the outline's questions is
// answered right with its `chance`, and the chances share an error of
// `sharedError` in log-odds (one standard deviation).
std::array<ClassOutlook, ExamClasses.size()> outlooksOf(const ReadinessOutline& outline, const QList<double>& chance,
                                                        double sharedError);

// The chance of a right answer to a question seen before, `elapsedDays`
// after its last answer: its recall by the model, calibrated by how the
// schedule's predictions turned out after a right and after a wrong last
// answer, weighed by the chance that it was right.
double seenChance(const ChanceCalibration& finishedCalibration, double recall, double elapsedDays,
                  double lastRightChance, bool multiple);

// The share of the score held within the likely scores.
inline constexpr double LikelyShare = 0.8;

// The log-odds by which every question's chance may be off together, one
// standard deviation: as much as the answers the chances are drawn from
// cannot rule out (the calibration's reviews, each by its weight now, and
// the first answers), and as much again as the mocks' scores show beyond it.
// At most one.
double sharedError(const ChanceCalibration& finishedCalibration, const LearningMemory::FirstSight& firstSight,
                   const PaperCheck& paperCheck, qint64 nowMs);

// What readiness is computed from.
struct ReadinessRecord
{
    QHash<QString, MemoryRecord> memory; // by code
    qint64 nowMs = 0;                    // milliseconds since 1970, UTC
    qint64 day = 0;                      // the day of nowMs
    LearningMemory::FirstSight firstSight;
    // How the schedule's predictions turned out at the reviews: the chances
    // of questions seen before are calibrated by them.
    ChanceCalibration calibration;
    // The memory model the schedule runs on.
    Fsrs::Model model = Fsrs::Model();
    // How the mocks' scores bore out their papers.
    PaperCheck paperCheck = PaperCheck();
};

Readiness readinessOf(const ReadinessOutline& outline, const ReadinessRecord& record);
// What the learning memory holds of it now.
ReadinessRecord readinessRecordOf(const LearningMemory& memory);
// The same from the learning memory, as it stands today; throws IoError.
Readiness readinessOf(const ReadinessOutline& outline, const LearningMemory& memory);

// A handed-in mock as the history chart shows it.
struct MockPoint
{
    ExamClass examClass = ExamClass::A;
    qint64 startedAtMs = 0;
    double share = 0; // of the paper answered right, 0 to 1
    bool passed = false;
    // The pass chance the program gave just before it, 0 to 1.
    std::optional<double> predicted;
};
QList<MockPoint> mockHistory(const QList<MockRecord>& mocks);

// A real exam's result as the history chart shows it.
struct ExamResultPoint
{
    ExamClass examClass = ExamClass::A;
    QDate date;
    std::optional<int> score; // none when only whether it passed is known
    bool passed = false;

    friend bool operator==(const ExamResultPoint&, const ExamResultPoint&) = default;
};
// The results of the classes this version knows, in the record's order;
// those of a score beyond their class's paper are left out.
QList<ExamResultPoint> examResultHistory(const QList<ExamResultRecord>& results);
