// Feeds arbitrary bytes to the question bank reader as "data.txt" and checks
// both operations against the line rules read the simple way: the whole file
// in memory, every CR dropped, a byte at a time.

#include "FuzzSupport.h"

#include "BankLineReader.h"
#include "QuestionBank.h"
#include "TextDecoding.h"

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
// or stands in such a skipped rest ends the file. A byte-order mark at the
// start of the file is no part of the first line.
Lines expectedLines(QByteArrayView content)
{
    if (content.startsWith(ByteOrderMark))
        content = content.sliced(ByteOrderMark.size());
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

TextEncoding expectedEncoding(QByteArrayView content, const Lines& lines)
{
    EncodingDetector detector;
    if (content.startsWith(ByteOrderMark))
        detector.sawByteOrderMark();
    for (const QByteArray& line : lines)
        detector.feed(line);
    return detector.encoding();
}

// "tag|value" for every yielded pair, and last the value of the "[P]" line
// that ended the block, or nothing when none did.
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
        if (t.startsWith("[P]")) {
            pairs.append(t.mid(3));
            return pairs;
        }
        pairs.append(t.left(3) + '|' + t.mid(3));
    }
    pairs.append(QByteArray());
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

void checkAllList(const QuestionBank& bank, QByteArrayView content, const Lines& lines)
{
    Lines all;
    const TextEncoding encoding = bank.ReadAllList(all);
    Fuzz::check(encoding == expectedEncoding(content, lines), "the encoding differs from that of the lines");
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
    const QByteArray endValue = bank.ReadQuestionBlock(entry, [&](QByteArrayView tag, QByteArrayView value) {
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
        Fuzz::check(pairs.isEmpty() && endValue.isEmpty(), "an entry that is not in the bank yielded lines", entry);
    pairs.append(endValue);
    Fuzz::check(pairs == expectedBlock(lines, entry), "the block differs from the line rules", entry);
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
    static const QString path = Fuzz::scratchFile(QStringLiteral("data.txt"));
    const QuestionBank bank(path);

    // The bank as it is, then behind a filler line that puts a byte of the
    // input on the reader's buffer boundary.
    for (const bool shifted : {false, true}) {
        QByteArray content;
        if (shifted) {
            const qsizetype onBoundary = input.isEmpty() ? 0 : static_cast<unsigned char>(input.back()) % (input.size() + 1);
            const qsizetype fillerSize = std::max<qsizetype>(2, BankLineReader::BufferSize - onBoundary);
            content = QByteArray(fillerSize - 1, '#');
            content += LF;
        }
        content += input;
        const Lines lines = expectedLines(content);
        Fuzz::writeFile(path, content);

        checkAllList(bank, content, lines);

        const Lines entries = expectedAllList(lines);
        Lines probes;
        if (!entries.isEmpty())
            probes << entries.front() << entries.at(entries.size() / 2) << entries.back();
        probes << arbitraryEntry(input);
        if (!lines.isEmpty())
            probes << trimmed(lines.back());
        for (const QByteArray& entry : probes)
            checkBlock(bank, lines, entry);
    }
    return 0;
}
