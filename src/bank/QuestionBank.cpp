#include "bank/QuestionBank.h"

#include "bank/BankLineReader.h"
#include "files/DataFolder.h"

#include <QFile>

#include <cstring>
#include <optional>
#include <utility>

namespace {

constexpr QByteArrayView CodeTag("[I]");
constexpr QByteArrayView EndTag("[P]");
constexpr qsizetype TagSize = 3;

// Whether a trimmed line begins with `tag`, compared without a library call,
// since every line of the bank is asked.
bool hasTag(QByteArrayView trimmed, QByteArrayView tag)
{
    return trimmed.size() >= TagSize && trimmed[0] == tag[0] && trimmed[1] == tag[1] && trimmed[2] == tag[2];
}

// Whether `line`, once trimmed, can equal `entry`: trimming only takes bytes
// of 32 or less off the ends, so most lines are told apart untrimmed.
bool mayEqualTrimmed(QByteArrayView line, QByteArrayView entry)
{
    if (line.size() <= entry.size())
        return line.size() == entry.size();
    return static_cast<unsigned char>(line.front()) <= 32 || static_cast<unsigned char>(line.back()) <= 32;
}

// Byte for byte equality that looks at the last bytes first: lines of the
// entry's length are mostly answers, which differ there.
bool sameBytes(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    if (a.isEmpty())
        return true;
    return a.back() == b.back() && std::memcmp(a.data(), b.data(), static_cast<std::size_t>(a.size())) == 0;
}

} // namespace

QuestionBank::QuestionBank(QString path)
    : m_path(std::move(path))
{
}

QuestionBank::QuestionBank(QString path, QIODevice& device, qsizetype bufferSize)
    : m_path(std::move(path))
    , m_device(&device)
    , m_bufferSize(bufferSize)
{
}

bool QuestionBank::exists() const
{
    return m_device != nullptr || DataFolder::isExistingFile(m_path);
}

bool QuestionBank::startsWithUtf16ByteOrderMark() const
{
    // Neither mark holds a line byte, so both stand at the start of the first line.
    std::optional<QFile> file;
    BankLineReader reader(m_device ? *m_device : file.emplace(m_path), m_path, m_bufferSize);
    QByteArrayView line;
    return reader.next(line) && (line.startsWith("\xFF\xFE") || line.startsWith("\xFE\xFF"));
}

TextEncoding QuestionBank::ReadAllList(QList<QByteArray>& allList) const
{
    std::optional<QFile> file;
    BankLineReader reader(m_device ? *m_device : file.emplace(m_path), m_path, m_bufferSize);
    EncodingDetector encoding;
    QByteArrayView line;
    while (reader.next(line)) {
        encoding.feed(line);
        const QByteArrayView trimmed = trimmedLine(line);
        if (hasTag(trimmed, CodeTag))
            allList.emplaceBack(trimmed.data(), trimmed.size());
    }
    if (reader.sawByteOrderMark())
        encoding.sawByteOrderMark();
    return encoding.encoding();
}

QByteArray QuestionBank::ReadQuestionBlock(QByteArrayView entry, const LineHandler& handler) const
{
    std::optional<QFile> file;
    BankLineReader reader(m_device ? *m_device : file.emplace(m_path), m_path, m_bufferSize);
    QByteArrayView line;
    bool found = false;
    while (reader.next(line)) {
        if (!found) {
            if (!mayEqualTrimmed(line, entry) || !sameBytes(trimmedLine(line), entry))
                continue;
            found = true;
        }
        const QByteArrayView trimmed = trimmedLine(line);
        if (trimmed.size() <= 1)
            continue;
        const QByteArrayView tag = trimmed.first(std::min(TagSize, trimmed.size()));
        if (tag == EndTag)
            return trimmed.sliced(tag.size()).toByteArray();
        handler(tag, trimmed.sliced(tag.size()));
    }
    return QByteArray();
}
