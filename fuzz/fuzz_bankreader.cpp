// Feeds arbitrary bytes to the question bank reader as "data.txt", held by a
// QBuffer, and checks its lines and both operations against the line rules
// read the simple way: every CR dropped, a byte at a time.

#include "FuzzSupport.h"

#include "BankLineReader.h"
#include "QuestionBank.h"

#include <QBuffer>
#include <QList>

#include <algorithm>

namespace {

using Lines = QList<QByteArray>;

constexpr char LF = '\n';
constexpr char CR = '\r';
constexpr char CtrlZ = '\x1a';

// The untrimmed lines of a bank. A line ends at LF; every CR is dropped (a CR
// before LF ends nothing by itself, a lone one lets the line go on). A Ctrl-Z
// ends its line and the rest up to LF is skipped; a Ctrl-Z that starts a line
// or stands in such a skipped rest ends the file.
Lines expectedLines(QByteArrayView content)
{
    QByteArray bytes;
    bytes.reserve(content.size());
    for (const char c : content) {
        if (c != CR)
            bytes.append(c);
    }

    Lines lines;
    QByteArray line;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == LF) {
            lines.append(line);
            line.clear();
        } else if (c == CtrlZ) {
            if (line.isEmpty())
                return lines;
            lines.append(line);
            line.clear();
            ++i;
            while (i < bytes.size() && bytes[i] != LF && bytes[i] != CtrlZ)
                ++i;
            if (i == bytes.size() || bytes[i] == CtrlZ)
                return lines;
        } else {
            line.append(c);
        }
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

QByteArray trimmed(QByteArrayView line)
{
    return trimmedLine(line).toByteArray();
}

Lines expectedAllList(const Lines& lines)
{
    Lines all;
    for (const QByteArray& line : lines) {
        const QByteArray t = trimmed(line);
        if (t.startsWith("[I]"))
            all.append(t);
    }
    return all;
}

// "tag|value" for every yielded pair.
Lines expectedBlock(const Lines& lines, QByteArrayView entry)
{
    Lines pairs;
    bool found = false;
    for (const QByteArray& line : lines) {
        const QByteArray t = trimmed(line);
        if (t == entry)
            found = true;
        if (!found || t.size() <= 1)
            continue;
        if (t.startsWith("[P]"))
            break;
        pairs.append(t.left(3) + '|' + t.mid(3));
    }
    return pairs;
}

bool holdsLineByte(QByteArrayView bytes)
{
    return bytes.contains(CR) || bytes.contains(LF) || bytes.contains(CtrlZ);
}

bool isBlankOrControl(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

void checkAllList(const QuestionBank& bank, const Lines& lines)
{
    Lines all;
    bank.ReadAllList(all);
    for (const QByteArray& entry : all) {
        Fuzz::check(entry.startsWith("[I]"), "an all-list entry does not start with [I]", entry);
        Fuzz::check(!isBlankOrControl(entry.front()) && !isBlankOrControl(entry.back()),
                    "an all-list entry is not trimmed", entry);
        Fuzz::check(!holdsLineByte(entry), "an all-list entry holds CR, LF or Ctrl-Z", entry);
    }
    Fuzz::check(all == expectedAllList(lines), "the all list differs from the line rules");
}

void checkBlock(const QuestionBank& bank, const Lines& lines, const QByteArray& entry)
{
    Lines pairs;
    bank.ReadQuestionBlock(entry, [&](QByteArrayView tag, QByteArrayView value) {
        Fuzz::check(tag.size() >= 1 && tag.size() <= 3, "a yielded tag is not 1 to 3 bytes", tag);
        Fuzz::check(tag.size() == 3 || value.isEmpty(), "a short tag has a value", value);
        Fuzz::check(!holdsLineByte(tag) && !holdsLineByte(value), "a yielded pair holds CR, LF or Ctrl-Z", value);
        Fuzz::check(tag != "[P]", "the [P] line was yielded");
        pairs.append(tag.toByteArray() + '|' + value.toByteArray());
    });

    const bool inBank = std::any_of(lines.begin(), lines.end(), [&](const QByteArray& line) { return trimmed(line) == entry; });
    if (inBank && entry.size() > 1 && !entry.startsWith("[P]")) {
        Fuzz::check(!pairs.isEmpty() && pairs.front() == entry.left(3) + '|' + entry.mid(3),
                    "the first pair of a found block is not its code line", entry);
    }
    if (!inBank)
        Fuzz::check(pairs.isEmpty(), "an entry that is not in the bank yielded lines", entry);
    Fuzz::check(pairs == expectedBlock(lines, entry), "the block differs from the line rules", entry);
}

// The reader's own lines, with a buffer of one block and of three, so that
// a short input crosses many buffer ends.
void checkLines(QByteArray& content, const Lines& expected)
{
    QBuffer device(&content);
    for (const qsizetype bufferSize : {BankLineReader::BlockSize, 3 * BankLineReader::BlockSize}) {
        BankLineReader reader(device, QStringLiteral("data.txt"), bufferSize);
        Lines lines;
        QByteArrayView line;
        while (reader.next(line))
            lines.append(line.toByteArray());
        Fuzz::check(lines == expected, "the lines differ from the line rules");
    }
}

// Some bytes of the input as an entry that need not be in the bank.
QByteArray arbitraryEntry(QByteArrayView input)
{
    if (input.isEmpty())
        return {};
    const auto first = static_cast<unsigned char>(input.front());
    const qsizetype start = first % input.size();
    const qsizetype length = std::min<qsizetype>(first % 13, input.size() - start);
    return trimmed(input.sliced(start, length));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView input = Fuzz::input(data, size);
    const Lines inputLines = expectedLines(input);

    // The bank as it is, then behind a filler line that moves every byte of
    // the input to another place in the reader's buffer.
    QByteArray content = input.toByteArray();
    checkLines(content, inputLines);
    const qsizetype fillerSize = input.isEmpty() ? 1 : 1 + static_cast<unsigned char>(input.back()) % BankLineReader::BlockSize;
    QByteArray shifted = QByteArray(fillerSize - 1, '#') + LF + content;
    checkLines(shifted, Lines{QByteArray(fillerSize - 1, '#')} + inputLines);

    QBuffer device(&content);
    const QuestionBank bank(QStringLiteral("data.txt"), device);
    checkAllList(bank, inputLines);
    const Lines entries = expectedAllList(inputLines);
    Lines probes;
    if (!entries.isEmpty())
        probes << entries.front() << entries.at(entries.size() / 2) << entries.back();
    probes << arbitraryEntry(input);
    if (!inputLines.isEmpty())
        probes << trimmed(inputLines.back());
    for (const QByteArray& entry : probes)
        checkBlock(bank, inputLines, entry);
    return 0;
}
