#pragma once

#include "practice/Fsrs.h"
#include "practice/ProgressStore.h"
#include "practice/StudyList.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

// What the candidate has learnt: every answer, each question's memory and
// when it is due, the favourites and the settings, kept in the progress
// store. The store is opened at the start but made only at the first write.
//
// A write that fails keeps what it was to write and tries again at the next
// write; the first failure of a run of them leaves a notice for the window,
// and drilling goes on.
class LearningMemory
{
public:
    // Now, in milliseconds since 1970, UTC.
    using Clock = std::function<qint64()>;
    static Clock systemClock();

    static constexpr double DefaultRetention = 0.90;
    static constexpr double MinRetention = 0.80;
    static constexpr double MaxRetention = 0.97;
    static constexpr int DefaultNewPerDay = 30;
    static constexpr int MaxNewPerDay = 500;

    LearningMemory(const QString& dataFolder, Clock clock);

    // Called before the first write, to make the data folder when it is
    // missing; throws IoError when it cannot.
    void setBeforeWriting(std::function<void()> prepare) { m_prepare = std::move(prepare); }

    // Reads the store when there is one; only the first call reads it, so the
    // window can read its settings before the drill starts.
    void open();
    // A progress.db existed at the start, or was written since.
    bool hasRecords() const { return m_store.exists(); }
    // What the window must tell the user since the last call; empty for nothing.
    QString takeNotice();

    qint64 now() const { return m_clock(); }
    qint64 today() const;

    // An answer given now: stored with the question's memory updated. The
    // code is the question's code as text.
    void recordAnswer(const QString& code, bool correct, const QString& chosen, qint64 durationMs, AnswerMode mode);

    // A handed-in mock exam, its questions filled in, handed in now: every
    // answered question counts as an answer; unanswered ones are kept in the
    // mock's record only.
    void recordMock(MockRecord mock);

    const QHash<QString, MemoryRecord>& memory() const { return m_memory; }
    // Changes whenever an answer, a mock or an import changes the memory.
    quint64 revision() const { return m_revision; }
    // What the study lists need, by code.
    QHash<QString, Recall> recall() const;
    // New questions the review mode has introduced today.
    int newToday() const;

    // The candidate's first answers to questions: how many, how many right.
    struct FirstSight
    {
        int answers = 0;
        int right = 0;
    };
    // Read from the store at the first call; throws IoError.
    FirstSight firstSight() const;
    // An answer to a question answered before, with the recall the schedule
    // predicted for it just before.
    struct ReviewOutcome
    {
        QString code;
        double recall = 0;
        bool correct = false;
        double elapsedDays = 0; // since the answer before, to the millisecond
    };
    // Every such answer, oldest first: read from the store at the first
    // call, by replaying all answers; throws IoError.
    const QList<ReviewOutcome>& reviewOutcomes() const;
    // When each question was last answered (milliseconds since 1970, UTC);
    // read with the outcomes.
    const QHash<QString, qint64>& lastAnsweredMs() const;

    // The last `count` answers to one question, newest first; throws IoError.
    QList<AnswerRecord> lastAnswers(const QString& code, int count) const;
    // The mock exams handed in, oldest first; throws IoError.
    QList<MockRecord> mocks() const;

    const QSet<QString>& favourites() const { return m_favourites; }
    void setFavourite(const QString& code, bool favourite);

    QString setting(const QString& key, const QString& byDefault = QString()) const;
    void setSetting(const QString& key, const QString& value);
    void setSettings(const QHash<QString, QString>& values);
    double retention() const;
    void setRetention(double retention);
    int newPerDay() const;
    void setNewPerDay(int count);

    // Of the questions with the given codes.
    struct Totals
    {
        qsizetype practised = 0; // answered at least once
        qsizetype questions = 0;
        qint64 answers = 0;
        qint64 right = 0;
        qsizetype due = 0; // answered before and due today or earlier
    };
    Totals totals(const QList<QString>& codes) const;

    // A consistent copy of the store; throws IoError.
    void exportTo(const QString& path);
    // Merges another store and computes every memory again from all answers;
    // throws IoError.
    ProgressStore::Merged importFrom(const QString& path);

    // The memory of each question after `answers`, oldest first, as the
    // schedule computes it with `retention`. A question's lapses are all its
    // wrong answers.
    static QHash<QString, MemoryRecord> replay(const QList<AnswerRecord>& answers, double retention,
                                               QList<ReviewOutcome>* outcomes = nullptr,
                                               QHash<QString, qint64>* lastAnsweredMs = nullptr);

private:
    static MemoryRecord afterAnswer(MemoryRecord record, bool correct, qint64 day, const Fsrs::Model& model,
                                    double retention);
    MemoryRecord answered(const QString& code, bool correct, qint64 day) const;
    void noteNewToday(qint64 day);
    void noteFirstSight(bool isNew, bool correct);
    void noteOutcome(const QString& code, bool correct, qint64 atMs);
    void loadHistory() const;
    // Writes what waits to be written; false when the store refused.
    bool flush();
    void writePending();
    void noteStoreNotice();

    ProgressStore m_store;
    Clock m_clock;
    std::function<void()> m_prepare;
    Fsrs::Model m_model;
    QHash<QString, MemoryRecord> m_memory;
    QSet<QString> m_favourites;
    QHash<QString, QString> m_settings;

    // Waiting to be written.
    QList<AnswerRecord> m_pendingAnswers;
    QHash<QString, MemoryRecord> m_pendingMemory;
    QHash<QString, bool> m_pendingFavourites;
    QHash<QString, QString> m_pendingSettings;
    struct PendingMock
    {
        MockRecord mock;
        QList<AnswerRecord> answers;
    };
    QList<PendingMock> m_pendingMocks;
    mutable std::optional<FirstSight> m_firstSight;
    mutable std::optional<QList<ReviewOutcome>> m_outcomes;
    mutable QHash<QString, qint64> m_lastAnsweredMs; // with m_outcomes
    quint64 m_revision = 0;
    bool m_opened = false;
    bool m_failing = false;
    QString m_lastFailure;
    QString m_notice;
};
