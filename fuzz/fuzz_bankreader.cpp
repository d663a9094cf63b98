// Feeds arbitrary bytes to the bank in memory as the content of "data.txt"
// and checks its lines, its all list, its encoding and the blocks of entries,
// with the value of a block's end line, against the line rules read the
// simple way: every CR dropped, a byte at a time.

#include "FuzzSupport.h"

#include "bank/Bank.h"
#include "bank/Lines.h"
#include "bank/TextDecoding.h"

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

// Of the lines with a byte of 0x80 or above, at most 1 % and at most ten
// may be no UTF-8 in a UTF-8 file; `invalid` gets the numbers of those lines.
TextEncoding expectedEncoding(const Lines& lines, QList<qsizetype>& invalid)
{
    qsizetype nonAscii = 0;
    for (qsizetype i = 0; i < lines.lines.size(); ++i) {
        const QByteArrayView line = lines.lines.at(i);
        if (std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            continue;
        ++nonAscii;
        if (!line.isValidUtf8())
            invalid.append(i + 1);
    }
    return invalid.size() <= 10 && invalid.size() * 100 <= nonAscii ? TextEncoding::Utf8 : TextEncoding::Gb18030;
}

void checkAllList(const Bank& bank, const Lines& lines)
{
    const QList<QByteArray> all = bank.codeEntries();
    QList<qsizetype> invalid;
    Fuzz::check(bank.encoding() == expectedEncoding(lines, invalid), "the encoding differs from that of the lines");
    if (bank.encoding() == TextEncoding::Utf8)
        Fuzz::check(bank.undecodableLines() == invalid, "the lines that are no UTF-8 are not those named");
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
// whose value comes back. Each pair of its lines is compared in turn.
void checkBlock(const Bank& bank, const Lines& lines, QByteArrayView entry)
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
    const Bank::Block block = bank.practiceBlock(entry);
    Fuzz::check(block.isFound() == inBank, "an entry was found where the line rules find none, or not found", entry);
    for (qsizetype i = block.first; block.isFound() && i < block.end; ++i) {
        const QByteArrayView line = bank.line(i);
        if (line.size() <= 1)
            continue;
        const QByteArrayView tag = tagOf(line);
        const QByteArrayView value = line.sliced(tag.size());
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
    }
    const QByteArrayView endValue = bank.endValue(block);
    Fuzz::check(next == trimmed.size(), "the block ended early", entry);
    Fuzz::check(endValue == expectedEnd, "the end line's value differs from the line rules", endValue);
}

// The bank's lines are the trimmed lines of the rules.
void checkLines(const Bank& bank, const Views& expected)
{
    Fuzz::check(bank.lineCount() == expected.size(), "the bank has not as many lines as the line rules");
    for (qsizetype i = 0; i < bank.lineCount() && i < expected.size(); ++i)
        Fuzz::check(bank.line(i) == expected.at(i), "a line differs from the line rules", bank.line(i));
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

    // The bank as it is, then behind a filler line, where a byte-order mark
    // is no longer at the start of the file.
    const Bank bank = Bank::fromContent(input.toByteArray());
    checkLines(bank, lines.trimmed);
    const qsizetype fillerSize = input.isEmpty() ? 0 : static_cast<unsigned char>(input.back()) % 64;
    const QByteArray filler(fillerSize, '#');
    Lines inside;
    expectedLines(input, inside, false);
    checkLines(Bank::fromContent(filler + LF + input.toByteArray()), Views{filler} + inside.trimmed);

    checkAllList(bank, lines);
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
