/*
 * Reads the bank file anew on each call, line by line, and keeps only its path in between.
 * ReadAllList collects the trimmed code lines, and such a line is what ReadQuestionBlock needs as
 * its entry, since it compares bytes exactly.
 */
#include "QuestionBank.h"

#include "BankLineReader.h"
#include "DataFolder.h"

#include <utility>

namespace {

constexpr QByteArrayView CodeTag("[I]");
constexpr QByteArrayView EndTag("[P]");
constexpr qsizetype TagSize = 3;

} // namespace

QuestionBank::QuestionBank(QString path)
    : m_path(std::move(path))
{
}

bool QuestionBank::exists() const
{
    return DataFolder::isExistingFile(m_path);
}

void QuestionBank::ReadAllList(QList<QByteArray>& allList) const
{
    BankLineReader reader(m_path);
    QByteArrayView line;
    while (reader.next(line)) {
        const QByteArrayView trimmed = trimmedLine(line);
        if (trimmed.startsWith(CodeTag))
            allList.emplaceBack(trimmed.data(), trimmed.size());
    }
}

void QuestionBank::ReadQuestionBlock(QByteArrayView entry, const LineHandler& handler) const
{
    BankLineReader reader(m_path);
    QByteArrayView line;
    bool found = false;
    while (reader.next(line)) {
        if (!found) {
            if (trimmedLine(line) != entry)
                continue;
            // The code line falls through, so the handler gets it first, as tag "[I]".
            found = true;
        }
        const QByteArrayView trimmed = trimmedLine(line);
        if (trimmed.size() <= 1)
            continue;
        // A two-byte line is all tag, with an empty value.
        const QByteArrayView tag = trimmed.first(std::min(TagSize, trimmed.size()));
        if (tag == EndTag)
            return;
        handler(tag, trimmed.sliced(tag.size()));
    }
}
