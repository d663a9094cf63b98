#include "bank/BankQuestions.h"

#include "bank/BankLineReader.h"
#include "bank/FigureName.h"

#include <QFile>
#include <QHashFunctions>
#include <QVarLengthArray>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr qsizetype TagSize = 3;
// Bytes of a question of a real bank, at the least: to size the set of codes.
constexpr qint64 TypicalQuestionBytes = 256;

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Hands `use` the text of `bytes`. Keys and section numbers are mostly ASCII,
// which needs neither a decoder nor the heap.
template <typename Use>
auto withText(QByteArrayView bytes, TextEncoding encoding, Use use)
{
    if (!isAscii(bytes)) {
        const QString text = decodeText(bytes, encoding);
        return use(QStringView(text));
    }
    QVarLengthArray<char16_t, 32> ascii;
    for (const char c : bytes)
        ascii.append(static_cast<char16_t>(c));
    return use(QStringView(ascii.constData(), ascii.size()));
}

AnswerSet rightAnswersOf(QByteArrayView key, TextEncoding encoding)
{
    return withText(key, encoding, [](QStringView text) { return AnswerKey::rightAnswers(text); });
}

// The entries seen so far, each kept once at an address that never moves.
//
// Every question of the bank asks it once, at a random place: on a bank of
// 140,000 questions a QSet of views was most of the time of drawing an exam
// paper, in cache misses. This open-addressing table holds 8 bytes a place (a
// fingerprint of the hash and the number of the entry), and the place of an
// entry is fetched into the cache when its code line is read, so that the
// lines of the question are read while it arrives. The entries themselves,
// kept in reading order, are compared only when a fingerprint matches.
class EntrySet
{
public:
    explicit EntrySet(qsizetype expected)
        : m_places(std::bit_ceil(static_cast<std::size_t>(std::max<qsizetype>(expected + expected / 2, 8))))
    {
        m_entries.reserve(static_cast<std::size_t>(expected));
    }

    // The hash of an entry soon to be inserted; starts fetching its place.
    std::size_t prepare(QByteArrayView entry) const
    {
        const std::size_t hash = qHash(entry, m_seed);
#if defined(__GNUC__) || defined(__clang__)
        __builtin_prefetch(m_places.data() + (hash & (m_places.size() - 1)));
#endif
        return hash;
    }

    // False when the entry was seen before. `hash` is prepare(entry).
    bool insert(QByteArrayView entry, std::size_t hash)
    {
        const std::uint32_t fingerprint = fingerprintOf(hash);
        const std::size_t mask = m_places.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Place& place = m_places[i];
            if (place.fingerprint == 0) {
                place = Place{fingerprint, static_cast<std::uint32_t>(m_entries.size())};
                m_entries.push_back(store(entry));
                if (m_entries.size() * 4 > m_places.size() * 3)
                    grow();
                return true;
            }
            if (place.fingerprint == fingerprint && m_entries[place.entry] == entry)
                return false;
        }
    }

private:
    static constexpr qsizetype ChunkSize = 64 * 1024;

    struct Place
    {
        std::uint32_t fingerprint = 0; // 0: the place is free
        std::uint32_t entry = 0;       // its number in m_entries
    };

    static std::uint32_t fingerprintOf(std::size_t hash)
    {
        const auto fingerprint = static_cast<std::uint32_t>(static_cast<std::uint64_t>(hash) >> 32);
        return fingerprint == 0 ? 1 : fingerprint;
    }

    // A copy of `entry` that never moves: chunks are never grown past their capacity.
    QByteArrayView store(QByteArrayView entry)
    {
        if (m_chunks.empty() || m_chunks.back().capacity() - m_chunks.back().size() <= entry.size()) {
            m_chunks.emplace_back();
            m_chunks.back().reserve(std::max(ChunkSize, entry.size() + 1));
        }
        QByteArray& chunk = m_chunks.back();
        const qsizetype at = chunk.size();
        chunk.append(entry);
        return QByteArrayView(chunk.constData() + at, entry.size());
    }

    void grow()
    {
        std::vector<Place> places(2 * m_places.size());
        const std::size_t mask = places.size() - 1;
        for (const Place& place : m_places) {
            if (place.fingerprint == 0)
                continue;
            std::size_t i = qHash(m_entries[place.entry], m_seed) & mask;
            while (places[i].fingerprint != 0)
                i = (i + 1) & mask;
            places[i] = place;
        }
        m_places = std::move(places);
    }

    // Seeded per run, so that no bank can be made to collide on purpose.
    std::size_t m_seed = QHashSeed::globalSeed();
    std::vector<Place> m_places;
    std::vector<QByteArrayView> m_entries;
    std::vector<QByteArray> m_chunks;
};

} // namespace

BankQuestion BankQuestionView::toOwned() const
{
    BankQuestion owned;
    owned.entry = entry.toByteArray();
    owned.code = code.toByteArray();
    owned.question = question.toByteArray();
    for (std::size_t i = 0; i < 4; ++i)
        owned.answers[i] = answers[i].toByteArray();
    owned.hasAnswerD = hasAnswerD;
    owned.key = key.toByteArray();
    owned.hasKey = hasKey;
    owned.figure = figure.toByteArray();
    owned.endValue = endValue.toByteArray();
    owned.section = section.toByteArray();
    owned.rightAnswers = rightAnswers;
    return owned;
}

BankQuestionView BankQuestion::view() const
{
    BankQuestionView shown;
    shown.entry = entry;
    shown.code = code;
    shown.question = question;
    for (std::size_t i = 0; i < 4; ++i)
        shown.answers[i] = answers[i];
    shown.hasAnswerD = hasAnswerD;
    shown.key = key;
    shown.hasKey = hasKey;
    shown.figure = figure;
    shown.endValue = endValue;
    shown.section = section;
    shown.rightAnswers = rightAnswers;
    return shown;
}

QString BankQuestion::figureName(TextEncoding encoding) const
{
    if (!figure.isEmpty())
        return FigureName::fromFigureLine(decodeText(figure, encoding));
    return FigureName::fromEndLine(decodeText(endValue, encoding));
}

QByteArray BankQuestion::topSection(TextEncoding encoding) const
{
    const QByteArrayView value = trimmedLine(section);
    if (withText(value, encoding, [](QStringView text) { return FigureName::isImageFileName(text); }))
        return QByteArray();
    const qsizetype dot = value.indexOf('.');
    return trimmedLine(dot < 0 ? value : value.first(dot)).toByteArray();
}

namespace {

// The one pass over the file: gathers the lines of the open question and
// hands it over when it ends.
class Reading
{
public:
    Reading(const std::function<void(const BankQuestionView&)>& handler, qint64 fileSize)
        : m_handler(handler)
        , m_entries(static_cast<qsizetype>(std::min<qint64>(fileSize / TypicalQuestionBytes, 1 << 20)))
    {
    }

    void sawByteOrderMark()
    {
        m_detector.sawByteOrderMark();
        m_byteOrderMark = true;
    }

    void line(QByteArrayView line)
    {
        m_detector.feed(line);
        const QByteArrayView trimmed = trimmedLine(line);
        if (trimmed.size() < TagSize || trimmed[0] != '[' || trimmed[2] != ']')
            return;
        const QByteArrayView value = trimmed.sliced(TagSize);
        switch (trimmed[1]) {
        case 'I':
            close(); // a question whose "[P]" line is missing ends here
            m_open = true;
            m_record = Record{};
            m_answers = {};
            m_valuesSize = 0;
            m_record.entry = keep(trimmed);
            m_entryHash = m_entries.prepare(trimmed);
            m_record.section = keep(m_section);
            return;
        case 'P':
            if (m_open) {
                m_record.endValue = keep(value);
                close();
            }
            m_section.truncate(0); // keeps its capacity
            m_section.append(value);
            return;
        default:
            break;
        }
        if (!m_open)
            return;
        switch (trimmed[1]) {
        case 'Q':
            m_record.question = keep(value);
            break;
        case 'A':
        case 'B':
        case 'C':
            m_answers[static_cast<std::size_t>(trimmed[1] - 'A')] = keep(value);
            break;
        case 'D':
            m_answers[3] = keep(value);
            m_record.answers = m_answers;
            m_record.hasAnswerD = true;
            break;
        case 'T':
            if (!m_record.hasKey) {
                m_record.key = keep(value);
                m_record.hasKey = true;
            }
            break;
        case 'F':
            if (!m_record.hasFigure) {
                m_record.figure = keep(value);
                m_record.hasFigure = true;
            }
            break;
        default:
            break;
        }
    }

    BankQuestionsRead finish()
    {
        close();
        m_read.encoding = m_detector.encoding();
        for (BankQuestion& waiting : m_waiting) {
            waiting.rightAnswers = rightAnswersOf(waiting.key, m_read.encoding);
            m_handler(waiting.view());
        }
        return m_read;
    }

private:
    // Where a value of the open question lies in m_values.
    struct Span
    {
        qsizetype at = 0;
        qsizetype size = 0;
    };
    struct Record
    {
        Span entry;
        Span question;
        std::array<Span, 4> answers;
        Span key;
        Span figure;
        Span endValue;
        Span section;
        bool hasAnswerD = false;
        bool hasKey = false;
        bool hasFigure = false;
    };

    // Every line of the bank passes here: a plain copy, without QByteArray's
    // checks for sharing and terminating zero.
    Span keep(QByteArrayView value)
    {
        const Span span{m_valuesSize, value.size()};
        if (m_valuesSize + value.size() > m_valuesCapacity) {
            const qsizetype capacity = std::max<qsizetype>(2 * m_valuesCapacity, m_valuesSize + value.size());
            auto grown = std::make_unique<char[]>(static_cast<std::size_t>(capacity));
            if (m_valuesSize > 0)
                std::memcpy(grown.get(), m_values.get(), static_cast<std::size_t>(m_valuesSize));
            m_values = std::move(grown);
            m_valuesCapacity = capacity;
        }
        if (!value.isEmpty())
            std::memcpy(m_values.get() + m_valuesSize, value.data(), static_cast<std::size_t>(value.size()));
        m_valuesSize += value.size();
        return span;
    }

    QByteArrayView view(Span span) const { return QByteArrayView(m_values.get() + span.at, span.size); }

    void close()
    {
        if (!m_open)
            return;
        m_open = false;
        BankQuestionView question;
        question.entry = view(m_record.entry);
        if (!m_entries.insert(question.entry, m_entryHash)) {
            ++m_read.droppedDuplicates;
            return;
        }
        ++m_read.questions;
        question.code = question.entry.sliced(TagSize);
        question.question = view(m_record.question);
        for (std::size_t i = 0; i < 4; ++i)
            question.answers[i] = view(m_record.answers[i]);
        question.hasAnswerD = m_record.hasAnswerD;
        question.key = view(m_record.key);
        question.hasKey = m_record.hasKey;
        question.figure = view(m_record.figure);
        question.endValue = view(m_record.endValue);
        question.section = view(m_record.section);
        if (!question.hasKey) {
            question.rightAnswers = AnswerKey::withoutKey();
        } else if (m_byteOrderMark || isAscii(question.key)) {
            question.rightAnswers = rightAnswersOf(question.key, TextEncoding::Utf8);
        } else if (m_detector.encoding() == TextEncoding::Gb18030) {
            // Once a line is no UTF-8, the file is GB18030 whatever follows.
            question.rightAnswers = rightAnswersOf(question.key, TextEncoding::Gb18030);
        } else {
            const AnswerSet asUtf8 = rightAnswersOf(question.key, TextEncoding::Utf8);
            if (asUtf8 != rightAnswersOf(question.key, TextEncoding::Gb18030)) {
                m_waiting.push_back(question.toOwned());
                return;
            }
            question.rightAnswers = asUtf8;
        }
        m_handler(question);
    }

    const std::function<void(const BankQuestionView&)>& m_handler;
    EncodingDetector m_detector;
    bool m_byteOrderMark = false;
    BankQuestionsRead m_read;
    EntrySet m_entries;
    std::size_t m_entryHash = 0; // of the open question
    // The values of the open question, one after another.
    std::unique_ptr<char[]> m_values;
    qsizetype m_valuesSize = 0;
    qsizetype m_valuesCapacity = 0;
    bool m_open = false;
    Record m_record;
    std::array<Span, 4> m_answers;
    QByteArray m_section; // the value of the last "[P]" line
    // Questions whose key waits for the file's encoding.
    std::vector<BankQuestion> m_waiting;
};

} // namespace

BankQuestionsRead ReadAllQuestions(const QString& path, const std::function<void(const BankQuestionView&)>& handler)
{
    QFile file(path);
    return ReadAllQuestions(file, path, handler);
}

BankQuestionsRead ReadAllQuestions(QIODevice& device, const QString& path,
                                   const std::function<void(const BankQuestionView&)>& handler)
{
    BankLineReader reader(device, path);
    Reading reading(handler, device.size());
    QByteArrayView line;
    if (reader.next(line)) {
        // The reader has passed over a byte-order mark before the first line.
        if (reader.sawByteOrderMark())
            reading.sawByteOrderMark();
        reading.line(line);
        while (reader.next(line))
            reading.line(line);
    }
    return reading.finish();
}
