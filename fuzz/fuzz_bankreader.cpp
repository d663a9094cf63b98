// Feeds arbitrary bytes to the question bank reader as "data.txt", held by a
// QBuffer, and checks its lines and both operations, with the file's encoding
// and the value of a block's end line, against the line rules read the simple
// way: every CR dropped, a byte at a time.

#include "FuzzSupport.h"

#include "bank/BankLineReader.h"
#include "bank/QuestionBank.h"
#include "bank/TextDecoding.h"

#include <QBuffer>
#include <QList>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using Views = QList<QByteArrayView>;

// The lines of a bank as the line rules give them: one copy of their bytes
// and a view of each line into it, so that the model costs few allocations.
struct Lines
{
    QByteArray bytes;
    Views lines;
    Views trimmed;

    void add(QByteArrayView line)
    {
        m_spans.push_back({bytes.size(), line.size()});
        bytes.append(line);
    }
    void finish()
    {
        lines.reserve(static_cast<qsizetype>(m_spans.size()));
        trimmed.reserve(static_cast<qsizetype>(m_spans.size()));
        for (const auto& [at, size] : m_spans) {
            lines.append(QByteArrayView(bytes.constData() + at, size));
            trimmed.append(trimmedLine(lines.back()));
        }
    }

private:
    std::vector<std::pair<qsizetype, qsizetype>> m_spans;
};

constexpr char LF = '\n';
constexpr char CR = '\r';
constexpr char CtrlZ = '\x1a';

// The untrimmed lines of a bank. A line ends at LF; every CR is dropped (a CR
// before LF ends nothing by itself, a lone one lets the line go on). A Ctrl-Z
// ends its line and the rest up to LF is skipped; a Ctrl-Z that starts a line
// or stands in such a skipped rest ends the file. At the end of the file, a
// last line without LF counts when it had any byte, a dropped CR included. A
// byte-order mark at the start of the file is no part of the first line.
void expectedLines(QByteArrayView content, Lines& lines, bool atFileStart = true)
{
    if (atFileStart && content.startsWith(ByteOrderMark))
        content = content.sliced(ByteOrderMark.size());
    lines.bytes.reserve(content.size());
    QByteArray line;
    bool droppedCr = false;
    for (qsizetype i = 0; i < content.size(); ++i) {
        const char c = content[i];
        if (c == CR) {
            droppedCr = true;
        } else if (c == LF) {
            lines.add(line);
            line.truncate(0);
            droppedCr = false;
        } else if (c == CtrlZ) {
            if (line.isEmpty())
                return lines.finish();
            lines.add(line);
            line.truncate(0);
            droppedCr = false;
            ++i;
            while (i < content.size() && content[i] != LF && content[i] != CtrlZ)
                ++i;
            if (i == content.size() || content[i] == CtrlZ)
                return lines.finish();
        } else {
            line.append(c);
        }
    }
    if (!line.isEmpty() || droppedCr)
        lines.add(line);
    lines.finish();
}

Views expectedAllList(const Lines& lines)
{
    Views all;
    for (const QByteArrayView t : lines.trimmed) {
        if (t.startsWith("[I]"))
            all.append(t);
    }
    return all;
}

bool holdsLineByte(QByteArrayView bytes)
{
    return bytes.contains(CR) || bytes.contains(LF) || bytes.contains(CtrlZ);
}

bool isBlankOrControl(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

TextEncoding expectedEncoding(QByteArrayView content, const Lines& lines)
{
    EncodingDetector detector;
    if (content.startsWith(ByteOrderMark))
        detector.sawByteOrderMark();
    for (const QByteArrayView line : lines.lines)
        detector.feed(line);
    return detector.encoding();
}

void checkAllList(const QuestionBank& bank, QByteArrayView content, const Lines& lines)
{
    QList<QByteArray> all;
    const TextEncoding encoding = bank.ReadAllList(all);
    Fuzz::check(encoding == expectedEncoding(content, lines), "the encoding differs from that of the lines");
    for (const QByteArray& entry : all) {
        Fuzz::check(entry.startsWith("[I]"), "an all-list entry does not start with [I]", entry);
        Fuzz::check(!isBlankOrControl(entry.front()) && !isBlankOrControl(entry.back()),
                    "an all-list entry is not trimmed", entry);
        Fuzz::check(!holdsLineByte(entry), "an all-list entry holds CR, LF or Ctrl-Z", entry);
    }
    const Views expected = expectedAllList(lines);
    Fuzz::check(std::equal(all.begin(), all.end(), expected.begin(), expected.end(),
                           [](const QByteArray& a, QByteArrayView b) { return a == b; }),
                "the all list differs from the line rules");
}

// The block as the line rules give it: from the first trimmed line equal to
// the entry, every trimmed line of two bytes or more, up to a "[P]" line,
// whose value comes back. Each yielded pair is compared as it comes.
void checkBlock(const QuestionBank& bank, const Lines& lines, QByteArrayView entry)
{
    const Views& trimmed = lines.trimmed;
    qsizetype next = std::find(trimmed.begin(), trimmed.end(), entry) - trimmed.begin();
    const bool inBank = next < trimmed.size();
    // The next line the block yields, or trimmed.size() when it has ended.
    QByteArrayView expectedEnd;
    const auto skipToYielded = [&] {
        while (next < trimmed.size() && trimmed[next].size() <= 1)
            ++next;
        if (next < trimmed.size() && trimmed[next].startsWith("[P]")) {
            expectedEnd = trimmed[next].sliced(3);
            next = trimmed.size();
        }
    };
    skipToYielded();
    bool first = true;
    const QByteArray endValue = bank.ReadQuestionBlock(entry, [&](QByteArrayView tag, QByteArrayView value) {
        Fuzz::check(tag.size() >= 1 && tag.size() <= 3, "a yielded tag is not 1 to 3 bytes", tag);
        Fuzz::check(tag.size() == 3 || value.isEmpty(), "a short tag has a value", value);
        Fuzz::check(!holdsLineByte(tag) && !holdsLineByte(value), "a yielded pair holds CR, LF or Ctrl-Z", value);
        Fuzz::check(tag != "[P]", "the [P] line was yielded");
        Fuzz::check(inBank, "an entry that is not in the bank yielded lines", entry);
        if (first && entry.size() > 1)
            Fuzz::check(tag.size() + value.size() == entry.size() && entry.startsWith(tag) && entry.endsWith(value),
                        "the first pair of a found block is not its code line", entry);
        first = false;
        Fuzz::check(next < trimmed.size(), "the block goes on past its end", entry);
        const QByteArrayView t = trimmed[next];
        const qsizetype tagSize = std::min<qsizetype>(3, t.size());
        Fuzz::check(tag == t.first(tagSize) && value == t.sliced(tagSize), "the block differs from the line rules",
                    entry);
        ++next;
        skipToYielded();
    });
    Fuzz::check(next == trimmed.size(), "the block ended early", entry);
    Fuzz::check(endValue == expectedEnd, "the end line's value differs from the line rules", endValue);
}

// The reader's own lines, with a buffer of one block and of three, so that
// a short input crosses many buffer ends.
void checkLines(QByteArray& content, const Views& expected)
{
    QBuffer device(&content);
    for (const qsizetype bufferSize : {BankLineReader::BlockSize, 3 * BankLineReader::BlockSize}) {
        BankLineReader reader(device, QStringLiteral("data.txt"), bufferSize);
        qsizetype count = 0;
        QByteArrayView line;
        while (reader.next(line)) {
            Fuzz::check(count < expected.size() && line == expected.at(count), "a line differs from the line rules",
                        line);
            ++count;
        }
        Fuzz::check(count == expected.size(), "the reader ended before the line rules");
    }
}

// Some bytes of the input as an entry that need not be in the bank.
QByteArrayView arbitraryEntry(QByteArrayView input)
{
    if (input.isEmpty())
        return {};
    const auto first = static_cast<unsigned char>(input.front());
    const qsizetype start = first % input.size();
    const qsizetype length = std::min<qsizetype>(first % 13, input.size() - start);
    return trimmedLine(input.sliced(start, length));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView input = Fuzz::input(data, size);
    Lines lines;
    expectedLines(input, lines);

    // The bank as it is, then behind a filler line that moves every byte of
    // the input to another place in the reader's buffer.
    QByteArray content = input.toByteArray();
    checkLines(content, lines.lines);
    const qsizetype fillerSize
        = input.isEmpty() ? 0 : static_cast<unsigned char>(input.back()) % BankLineReader::BlockSize;
    const QByteArray filler(fillerSize, '#');
    QByteArray shifted = filler + LF + content;
    Lines inside;
    expectedLines(input, inside, false);
    checkLines(shifted, Views{filler} + inside.lines);

    // The bank's reads with a buffer of one to four blocks, so that its
    // lines cross buffer ends as those of a large bank do.
    QBuffer device(&content);
    const qsizetype bufferSize
        = BankLineReader::BlockSize * (1 + (input.isEmpty() ? 0 : static_cast<unsigned char>(input.front()) % 4));
    const QuestionBank bank(QStringLiteral("data.txt"), device, bufferSize);
    checkAllList(bank, input, lines);
    const Views entries = expectedAllList(lines);
    Views probes;
    if (!entries.isEmpty())
        probes << entries.front() << entries.at(entries.size() / 2) << entries.back();
    probes << arbitraryEntry(input);
    if (!lines.trimmed.isEmpty())
        probes << lines.trimmed.back();
    for (const QByteArrayView entry : probes)
        checkBlock(bank, lines, entry);
    return 0;
}
