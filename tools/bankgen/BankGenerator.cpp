#include "BankGenerator.h"

#include "files/IoError.h"
#include "bank/TextDecoding.h"

#include <QFile>

#include <array>
#include <cmath>

namespace {

// Questions run from the mean of their range down; answers are shorter still.
enum class Skew { Questions, Answers };

// SplitMix64: small, fast, and the same on every platform and library, which
// the distributions of <random> are not.
class Random
{
public:
    explicit Random(std::uint64_t seed)
        : m_state(seed)
    {
    }

    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    // A number in [0, bound).
    qsizetype below(qsizetype bound) { return static_cast<qsizetype>(next() % static_cast<std::uint64_t>(bound)); }

    // A number in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }

    // A length in [shortest, longest] with most lengths in the lower part, as
    // in real banks, few at the very ends, and a long tail: the mean of three
    // uniform numbers, which has a bell's shape, raised to a power.
    qsizetype length(qsizetype shortest, qsizetype longest, Skew skew)
    {
        const double mean = (unit() + unit() + unit()) / 3;
        const double skewed = skew == Skew::Questions ? mean * mean * std::sqrt(mean) : mean * mean * mean;
        return shortest + static_cast<qsizetype>(static_cast<double>(longest - shortest + 1) * skewed);
    }

private:
    std::uint64_t m_state;
};

// ASCII words of the kind that stand in radio exam questions.
constexpr std::array<const char*, 16> AsciiWords
    = {"MHz", "kHz", "144", "430", "SWR", "CQ", "QSL", "dBm", "VHF", "UHF", "SSB", "CW", "FM", "50", "BA1AA", "3.5"};

// GBK full-width comma and full stop.
constexpr char Comma[] = "\xa3\xac";
constexpr char FullStop[] = "\xa1\xa3";

// Exactly `length` bytes of text that neither starts nor ends with a byte of
// 32 or less, so that trimming leaves it whole.
void appendText(QByteArray& out, Random& random, qsizetype length)
{
    qsizetype left = length;
    while (left > 0) {
        const qsizetype pick = random.below(20);
        if (pick == 0) {
            const QByteArrayView word(AsciiWords[random.below(AsciiWords.size())]);
            if (word.size() <= left) {
                out.append(word);
                left -= word.size();
                continue;
            }
        }
        if (left == 1) {
            out.append(static_cast<char>('0' + random.below(10)));
            break;
        }
        if (pick == 1 && left < length) {
            out.append(left == 2 ? FullStop : Comma, 2);
        } else {
            // A character of the first level of GB 2312: lead 0xB0-0xD7, trail 0xA1-0xFE.
            out.append(static_cast<char>(0xb0 + random.below(0xd7 - 0xb0 + 1)));
            out.append(static_cast<char>(0xa1 + random.below(0xfe - 0xa1 + 1)));
        }
        left -= 2;
    }
}

void appendLine(QByteArray& out, Random& random, const char* tag, qsizetype shortest, qsizetype longest, Skew skew)
{
    out.append(tag);
    appendText(out, random, random.length(shortest, longest, skew));
    out.append("\r\n");
}

QByteArray fourDigits(qsizetype number)
{
    return QByteArray::number(number).rightJustified(4, '0');
}

// GBK with CR LF as UTF-8 with LF.
QByteArray toUtf8WithLf(const QByteArray& gbk)
{
    QString text = decodeText(gbk, TextEncoding::Gb18030);
    text.remove(u'\r');
    return text.toUtf8();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw IoError::forFile(FileAction::Create, path, file.errorString());
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw IoError::forFile(FileAction::Write, path, file.errorString());
}

} // namespace

namespace BankGenerator {

QByteArray questionEntry(qsizetype number)
{
    return "[I]LK" + QByteArray::number(number).rightJustified(4, '0');
}

QByteArray generate(qsizetype questions, std::uint64_t seed)
{
    Random random(seed);
    QByteArray bank;
    bank.reserve(questions * 260);
    for (qsizetype number = 1; number <= questions; ++number) {
        if (number > 1)
            bank.append("\r\n");
        bank.append(questionEntry(number)).append("\r\n");
        appendLine(bank, random, "[Q]", ShortestQuestion, LongestQuestion, Skew::Questions);
        for (const char* tag : {"[A]", "[B]", "[C]", "[D]"})
            appendLine(bank, random, tag, ShortestAnswer, LongestAnswer, Skew::Answers);
        bank.append("[P]\r\n");
    }
    return bank;
}

void writeBank(const QString& path, qsizetype questions, std::uint64_t seed)
{
    writeFile(path, generate(questions, seed));
}

QByteArray nationalEntry(qsizetype number)
{
    return "[I]MC1-" + fourDigits(number);
}

QByteArray nationalKey(qsizetype number)
{
    switch (number % 20) {
    case 2:
        return "AB";
    case 5:
        return "ABC";
    case 7:
        return "B";
    case 9:
        return "ABCD";
    case 11:
        return "C";
    case 13:
        return "AC";
    case 15:
        return "D";
    case 17:
        return "BCD";
    default:
        return "A";
    }
}

QString nationalFigure(qsizetype number)
{
    return number % 26 == 4 ? QStringLiteral("LK%1.jpg").arg(number, 4, 10, QLatin1Char('0')) : QString();
}

QByteArray generateNational(qsizetype questions, TextForm form, std::uint64_t seed)
{
    Random random(seed);
    QByteArray bank;
    bank.reserve(questions * 420);
    for (qsizetype number = 1; number <= questions; ++number) {
        if (number > 1)
            bank.append("\r\n");
        const QString figure = nationalFigure(number);
        // A few former codes are "LX"; those questions have no figure.
        bank.append(number % 37 == 0 && figure.isEmpty() ? QByteArray("[J]LX") : "[J]LK" + fourDigits(number));
        bank.append("\r\n[P]");
        bank.append(QByteArray::number(number / 400 + 1) + '.' + QByteArray::number(number / 40 % 10 + 1) + '.'
                    + QByteArray::number(number % 40 + 1));
        bank.append("\r\n").append(nationalEntry(number)).append("\r\n");
        appendLine(bank, random, "[Q]", ShortestQuestion, LongestQuestion, Skew::Questions);
        bank.append("[T]").append(nationalKey(number)).append("\r\n");
        for (const char* tag : {"[A]", "[B]", "[C]", "[D]"})
            appendLine(bank, random, tag, ShortestAnswer, LongestNationalAnswer, Skew::Answers);
        if (!figure.isEmpty())
            bank.append("[F]").append(figure.toLatin1()).append("\r\n");
    }
    return form == TextForm::Utf8Lf ? toUtf8WithLf(bank) : bank;
}

void writeNationalBank(const QString& path, qsizetype questions, TextForm form, std::uint64_t seed)
{
    writeFile(path, generateNational(questions, form, seed));
}

} // namespace BankGenerator
