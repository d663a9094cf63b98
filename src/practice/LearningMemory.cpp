#include "practice/LearningMemory.h"

#include "files/IoError.h"
#include "practice/StudyDay.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const QString RetentionKey = QStringLiteral("drill/retention");
const QString NewPerDayKey = QStringLiteral("drill/newPerDay");
const QString NewDayKey = QStringLiteral("review/newDay");
const QString NewCountKey = QStringLiteral("review/newCount");

Fsrs::Rating ratingOf(bool correct)
{
    return correct ? Fsrs::Rating::Good : Fsrs::Rating::Again;
}

} // namespace

LearningMemory::Clock LearningMemory::systemClock()
{
    return [] { return QDateTime::currentMSecsSinceEpoch(); };
}

LearningMemory::LearningMemory(const QString& dataFolder, Clock clock)
    : m_store(dataFolder)
    , m_clock(std::move(clock))
{
}

void LearningMemory::open()
{
    if (m_opened)
        return;
    m_opened = true;
    QString notice;
    m_store.open(&notice);
    if (!notice.isEmpty())
        m_notice = notice;
    try {
        m_memory = m_store.memory();
        m_favourites = m_store.favourites();
        m_settings = m_store.settings();
    } catch (const IoError& error) {
        m_notice = error.message();
    }
}

QString LearningMemory::takeNotice()
{
    return std::exchange(m_notice, QString());
}

qint64 LearningMemory::today() const
{
    return StudyDay::of(now());
}

// The memory after one more answer on `day`. An answer dated before the last
// one counts as given on that day.
MemoryRecord LearningMemory::afterAnswer(MemoryRecord record, bool correct, qint64 day, const Fsrs::Model& model,
                                         double retention)
{
    const Fsrs::MemoryState state = record.reviews == 0
        ? model.initial(ratingOf(correct))
        : model.next({record.stability, record.difficulty}, double(std::max<qint64>(day - record.lastDay, 0)),
                     ratingOf(correct));
    record.stability = state.stability;
    record.difficulty = state.difficulty;
    record.lastDay = record.reviews == 0 ? day : std::max(record.lastDay, day);
    record.dueDay = record.lastDay + model.nextIntervalDays(record.stability, retention);
    ++record.reviews;
    if (!correct)
        ++record.lapses;
    return record;
}

MemoryRecord LearningMemory::answered(const QString& code, bool correct, qint64 day) const
{
    MemoryRecord before = m_memory.value(code);
    before.code = code;
    return afterAnswer(before, correct, day, m_model, retention());
}

void LearningMemory::recordAnswer(const QString& code, bool correct, const QString& chosen, qint64 durationMs,
                                  AnswerMode mode)
{
    const qint64 at = now();
    const qint64 day = StudyDay::of(at);
    const bool isNew = !m_memory.contains(code);
    noteOutcome(code, correct, at);
    const MemoryRecord record = answered(code, correct, day);
    m_memory.insert(code, record);
    m_pendingMemory.insert(code, record);
    m_pendingAnswers.append(AnswerRecord{code, at, correct, chosen, std::max<qint64>(durationMs, 0), mode, 0});
    noteFirstSight(isNew, correct);
    ++m_revision;
    if (isNew && mode == AnswerMode::Review)
        noteNewToday(day);
    flush();
}

void LearningMemory::recordMock(MockRecord mock)
{
    const qint64 at = now();
    const qint64 day = StudyDay::of(at);
    if (mock.startedAtMs == 0)
        mock.startedAtMs = at - mock.usedMs;
    QList<AnswerRecord> answers;
    for (const MockQuestionRecord& question : std::as_const(mock.questions)) {
        if (question.chosen.isEmpty() || question.code.isEmpty())
            continue;
        answers.append(AnswerRecord{question.code, at, question.correct, question.chosen, 0, AnswerMode::Exam, 0});
        noteFirstSight(!m_memory.contains(question.code), question.correct);
        noteOutcome(question.code, question.correct, at);
        const MemoryRecord record = answered(question.code, question.correct, day);
        m_memory.insert(question.code, record);
        m_pendingMemory.insert(question.code, record);
    }
    m_pendingMocks.append(PendingMock{std::move(mock), std::move(answers)});
    ++m_revision;
    flush();
}

void LearningMemory::noteNewToday(qint64 day)
{
    const int count = setting(NewDayKey).toLongLong() == day ? setting(NewCountKey).toInt() : 0;
    m_settings.insert(NewDayKey, QString::number(day));
    m_settings.insert(NewCountKey, QString::number(count + 1));
    m_pendingSettings.insert(NewDayKey, QString::number(day));
    m_pendingSettings.insert(NewCountKey, QString::number(count + 1));
}

void LearningMemory::noteFirstSight(bool isNew, bool correct)
{
    if (!isNew || !m_firstSight)
        return;
    ++m_firstSight->answers;
    if (correct)
        ++m_firstSight->right;
}

namespace {

constexpr double DayMs = 24.0 * 3600 * 1000;

} // namespace

void LearningMemory::noteOutcome(const QString& code, bool correct, qint64 atMs)
{
    if (!m_outcomes)
        return;
    const auto found = m_memory.constFind(code);
    const auto last = m_lastAnsweredMs.constFind(code);
    if (found != m_memory.cend() && found->reviews > 0 && last != m_lastAnsweredMs.cend()) {
        const double elapsed = std::max(0.0, double(atMs - last.value()) / DayMs);
        m_outcomes->append(ReviewOutcome{code, m_model.retrievability(elapsed, found->stability), correct, elapsed});
    }
    m_lastAnsweredMs.insert(code, std::max(atMs, m_lastAnsweredMs.value(code)));
}

void LearningMemory::loadHistory() const
{
    if (m_outcomes)
        return;
    QList<AnswerRecord> answers = m_store.answers();
    answers.append(m_pendingAnswers);
    for (const PendingMock& mock : m_pendingMocks)
        answers.append(mock.answers);
    QList<ReviewOutcome> outcomes;
    QHash<QString, qint64> last;
    replay(answers, retention(), &outcomes, &last);
    m_lastAnsweredMs = std::move(last);
    m_outcomes = std::move(outcomes);
}

const QList<LearningMemory::ReviewOutcome>& LearningMemory::reviewOutcomes() const
{
    loadHistory();
    return *m_outcomes;
}

const QHash<QString, qint64>& LearningMemory::lastAnsweredMs() const
{
    loadHistory();
    return m_lastAnsweredMs;
}

LearningMemory::FirstSight LearningMemory::firstSight() const
{
    if (m_firstSight)
        return *m_firstSight;
    QHash<QString, bool> first = m_store.firstAnswers();
    // Answers not written yet, oldest first.
    for (const AnswerRecord& answer : m_pendingAnswers)
        first.insert(answer.code, first.value(answer.code, answer.correct));
    for (const PendingMock& mock : m_pendingMocks)
        for (const AnswerRecord& answer : mock.answers)
            first.insert(answer.code, first.value(answer.code, answer.correct));
    FirstSight sight;
    for (const bool right : std::as_const(first)) {
        ++sight.answers;
        if (right)
            ++sight.right;
    }
    m_firstSight = sight;
    return sight;
}

QList<AnswerRecord> LearningMemory::lastAnswers(const QString& code, int count) const
{
    QList<AnswerRecord> answers;
    auto pending = [&answers, &code](const QList<AnswerRecord>& list) {
        for (const AnswerRecord& answer : list)
            if (answer.code == code)
                answers.append(answer);
    };
    pending(m_pendingAnswers);
    for (const PendingMock& mock : m_pendingMocks)
        pending(mock.answers);
    answers.append(m_store.lastAnswers(code, count));
    std::stable_sort(answers.begin(), answers.end(),
                     [](const AnswerRecord& a, const AnswerRecord& b) { return a.answeredAtMs > b.answeredAtMs; });
    return answers.mid(0, count);
}

QList<MockRecord> LearningMemory::mocks() const
{
    QList<MockRecord> mocks = m_store.mocks();
    for (const PendingMock& pending : m_pendingMocks)
        mocks.append(pending.mock);
    return mocks;
}

int LearningMemory::newToday() const
{
    return setting(NewDayKey).toLongLong() == today() ? setting(NewCountKey).toInt() : 0;
}

QHash<QString, Recall> LearningMemory::recall() const
{
    const qint64 day = today();
    QHash<QString, Recall> recall;
    recall.reserve(m_memory.size());
    for (const MemoryRecord& record : m_memory) {
        recall.insert(record.code,
                      Recall{record.reviews > 0, record.dueDay,
                             m_model.retrievability(double(day - record.lastDay), record.stability)});
    }
    return recall;
}

void LearningMemory::setFavourite(const QString& code, bool favourite)
{
    if (favourite)
        m_favourites.insert(code);
    else
        m_favourites.remove(code);
    m_pendingFavourites.insert(code, favourite);
    flush();
}

QString LearningMemory::setting(const QString& key, const QString& byDefault) const
{
    return m_settings.value(key, byDefault);
}

void LearningMemory::setSetting(const QString& key, const QString& value)
{
    setSettings({{key, value}});
}

void LearningMemory::setSettings(const QHash<QString, QString>& values)
{
    bool changed = false;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (m_settings.value(it.key()) == it.value() && m_settings.contains(it.key()))
            continue;
        m_settings.insert(it.key(), it.value());
        m_pendingSettings.insert(it.key(), it.value());
        changed = true;
    }
    if (changed)
        flush();
}

double LearningMemory::retention() const
{
    bool ok = false;
    const double value = setting(RetentionKey).toDouble(&ok);
    return ok && std::isfinite(value) ? std::clamp(value, MinRetention, MaxRetention) : DefaultRetention;
}

void LearningMemory::setRetention(double retention)
{
    setSetting(RetentionKey, QString::number(std::clamp(retention, MinRetention, MaxRetention)));
}

int LearningMemory::newPerDay() const
{
    bool ok = false;
    const int value = setting(NewPerDayKey).toInt(&ok);
    return ok ? std::clamp(value, 0, MaxNewPerDay) : DefaultNewPerDay;
}

void LearningMemory::setNewPerDay(int count)
{
    setSetting(NewPerDayKey, QString::number(std::clamp(count, 0, MaxNewPerDay)));
}

LearningMemory::Totals LearningMemory::totals(const QList<QString>& codes) const
{
    Totals totals;
    totals.questions = codes.size();
    const qint64 day = today();
    for (const QString& code : codes) {
        const auto record = m_memory.constFind(code);
        if (record == m_memory.constEnd() || record->reviews == 0)
            continue;
        ++totals.practised;
        totals.answers += record->reviews;
        totals.right += record->reviews - record->lapses;
        if (record->dueDay <= day)
            ++totals.due;
    }
    return totals;
}

bool LearningMemory::flush()
{
    if (m_pendingAnswers.isEmpty() && m_pendingMemory.isEmpty() && m_pendingFavourites.isEmpty()
        && m_pendingSettings.isEmpty() && m_pendingMocks.isEmpty())
        return true;
    if (!m_store.isUsable())
        return false;
    try {
        if (m_prepare)
            m_prepare();
        while (!m_pendingMocks.isEmpty()) {
            m_store.addMock(m_pendingMocks.constFirst().mock, m_pendingMocks.constFirst().answers, {});
            m_pendingMocks.removeFirst();
        }
        if (!m_pendingAnswers.isEmpty() || !m_pendingMemory.isEmpty()) {
            m_store.record(m_pendingAnswers, m_pendingMemory.values());
            m_pendingAnswers.clear();
            m_pendingMemory.clear();
        }
        for (auto it = m_pendingFavourites.cbegin(); it != m_pendingFavourites.cend(); ++it)
            m_store.setFavourite(it.key(), it.value());
        m_pendingFavourites.clear();
        if (!m_pendingSettings.isEmpty())
            m_store.setSettings(m_pendingSettings);
        m_pendingSettings.clear();
    } catch (const IoError& error) {
        m_lastFailure = error.message();
        if (!m_failing)
            m_notice = error.message() + QStringLiteral("\n学习记录先留在内存中，能写入时再补上；可以继续练习。");
        m_failing = true;
        noteStoreNotice();
        return false;
    }
    m_failing = false;
    noteStoreNotice();
    return true;
}

// A file found broken before the first write was renamed aside; what was
// written went into a new one.
void LearningMemory::noteStoreNotice()
{
    const QString notice = m_store.takeNotice();
    if (!notice.isEmpty())
        m_notice = m_notice.isEmpty() ? notice : notice + u'\n' + m_notice;
}

// The answers still waiting in memory must be in the copy or in the merge:
// a store that cannot take them stops both.
void LearningMemory::writePending()
{
    if (!flush() && m_store.isUsable())
        throw IoError(m_lastFailure);
}

void LearningMemory::exportTo(const QString& path)
{
    writePending();
    m_store.exportTo(path);
}

ProgressStore::Merged LearningMemory::importFrom(const QString& path)
{
    if (m_prepare)
        m_prepare();
    writePending();
    const ProgressStore::Merged merged = m_store.importFrom(path);
    m_memory = replay(m_store.answers(), retention());
    m_firstSight.reset();
    m_outcomes.reset();
    ++m_revision;
    m_store.replaceAllMemory(m_memory.values());
    m_favourites = m_store.favourites();
    return merged;
}

QHash<QString, MemoryRecord> LearningMemory::replay(const QList<AnswerRecord>& answers, double retention,
                                                    QList<ReviewOutcome>* outcomes,
                                                    QHash<QString, qint64>* lastAnsweredMs)
{
    QHash<QString, qint64> last;
    QList<AnswerRecord> ordered = answers;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const AnswerRecord& a, const AnswerRecord& b) { return a.answeredAtMs < b.answeredAtMs; });
    const Fsrs::Model model;
    QHash<QString, MemoryRecord> memory;
    for (const AnswerRecord& answer : ordered) {
        MemoryRecord& record = memory[answer.code];
        record.code = answer.code;
        const qint64 day = StudyDay::of(answer.answeredAtMs);
        if (outcomes && record.reviews > 0) {
            const double elapsed = std::max(0.0, double(answer.answeredAtMs - last.value(answer.code)) / DayMs);
            outcomes->append(
                ReviewOutcome{answer.code, model.retrievability(elapsed, record.stability), answer.correct, elapsed});
        }
        last.insert(answer.code, answer.answeredAtMs);
        record = afterAnswer(record, answer.correct, day, model, retention);
    }
    if (lastAnsweredMs)
        *lastAnsweredMs = std::move(last);
    return memory;
}
