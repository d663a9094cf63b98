#pragma once

#include "practice/ProgressStore.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// Which version of each question the bank held at its last read (see
// QuestionVersionRecord). An answer counts for a question's memory when it
// was given to that version; answers to a version before it make a history
// of their own, which the calibration still learns from.
class QuestionVersions
{
public:
    QuestionVersions() = default;
    explicit QuestionVersions(QHash<QString, QuestionVersionRecord> byCode)
        : m_byCode(std::move(byCode))
    {
    }

    const QHash<QString, QuestionVersionRecord>& byCode() const { return m_byCode; }
    // The version answers to the question are stamped with now; 0 for a
    // question of no bank read yet.
    qint64 current(const QString& code) const { return m_byCode.value(code).digest; }

    // The answer was given to the version the bank holds now; one to a
    // question no bank has told of counts as given to it.
    bool isCurrent(const AnswerRecord& answer) const;
    // What the answer's history goes by: its code when it was given to the
    // version of now, else its code with the version it was given to.
    QString historyKey(const AnswerRecord& answer) const;

    // What a read of the bank changes.
    struct Read
    {
        QList<QuestionVersionRecord> kept; // new and changed ones
        QList<QString> added;              // codes no read named before
        QList<QString> changed;            // codes whose question changed
    };
    // Takes in the versions of a bank just read, by code; `nowMs` dates the
    // changes found.
    Read read(const QHash<QString, qint64>& digests, qint64 nowMs);
    // The candidate has been told the question changed.
    std::optional<QuestionVersionRecord> markSeen(const QString& code);
    bool isUnseenChange(const QString& code) const { return m_byCode.value(code).unseen; }

private:
    QHash<QString, QuestionVersionRecord> m_byCode;
};
