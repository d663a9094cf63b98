#include "practice/QuestionVersions.h"

namespace {

// The version an answer was given to: its own, or for an answer kept
// before versions were, the first version kept of its question.
qint64 givenTo(const AnswerRecord& answer, const QuestionVersionRecord& question)
{
    return answer.version != 0 ? answer.version : question.firstDigest;
}

} // namespace

bool QuestionVersions::isCurrent(const AnswerRecord& answer) const
{
    const auto found = m_byCode.constFind(answer.code);
    return found == m_byCode.cend() || givenTo(answer, *found) == found->digest;
}

QString QuestionVersions::historyKey(const AnswerRecord& answer) const
{
    const auto found = m_byCode.constFind(answer.code);
    if (found == m_byCode.cend() || givenTo(answer, *found) == found->digest)
        return answer.code;
    // A code never holds this character: a bank line's code is one line of text.
    return answer.code + u'\n' + QString::number(givenTo(answer, *found), 16);
}

QuestionVersions::Read QuestionVersions::read(const QHash<QString, qint64>& digests, qint64 nowMs)
{
    Read read;
    for (auto it = digests.cbegin(); it != digests.cend(); ++it) {
        const auto found = m_byCode.find(it.key());
        if (found == m_byCode.end()) {
            const QuestionVersionRecord first{it.key(), it.value(), it.value(), 0, false};
            m_byCode.insert(it.key(), first);
            read.kept.append(first);
            read.added.append(it.key());
        } else if (found->digest != it.value()) {
            found->digest = it.value();
            found->changedAtMs = nowMs;
            found->unseen = true;
            read.kept.append(*found);
            read.changed.append(it.key());
        }
    }
    return read;
}

std::optional<QuestionVersionRecord> QuestionVersions::markSeen(const QString& code)
{
    const auto found = m_byCode.find(code);
    if (found == m_byCode.end() || !found->unseen)
        return std::nullopt;
    found->unseen = false;
    return *found;
}
