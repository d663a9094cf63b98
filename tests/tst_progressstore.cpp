// The progress store on real files: what it keeps, when its file is made,
// broken and foreign files, failed writes, export, import of hostile files,
// and a program killed while it records. The killed program is a child
// process: this test program started again with "--record <folder>", which
// records answers one by one and prints the index of each once it is stored.

#include "TestFiles.h"
#include "files/IoError.h"
#include "practice/NoteJoin.h"
#include "practice/ProgressStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Limit for a single wait on the recorder process, not for the whole test: starting it, each wait
// for its output and its end may take 30 s apiece, so a slow machine passes while a hung child
// still fails the test.
constexpr int ChildTimeoutMs = 30 * 1000;

// Builds the same record for the same n on every call, so a test can store answer(3) and later
// compare with a fresh answer(3). Example: n = 3 gives code Q3, time 1'700'000'003'000, wrong (3 %
// 3 is 0), choice "BD" and 1503 ms. Different n differ in code and time, so they count as
// different answers to the store.
AnswerRecord answer(int n, AnswerMode mode = AnswerMode::Practice)
{
    AnswerRecord record;
    record.code = QStringLiteral("Q%1").arg(n);
    // One second apart and rising with n, so the order by time, in which the store returns
    // answers, is also the order by n.
    record.answeredAtMs = 1'700'000'000'000 + n * 1000;
    record.correct = n % 3 != 0;
    record.chosen = n % 2 == 0 ? QStringLiteral("A") : QStringLiteral("BD");
    record.durationMs = 1500 + n;
    record.mode = mode;
    return record;
}

// Like answer(), a fixed function of n: memoryOf(2) is Q2 with 2.5, 5.25, days 20002 and 20005,
// then 3 and 0; fields after these keep their defaults. A different stability gives a second
// record for the same code, which shows whether a later write replaces the earlier one.
MemoryRecord memoryOf(int n, double stability = 2.5)
{
    return {QStringLiteral("Q%1").arg(n), stability, 5.25, 20000 + n, 20003 + n, n % 4 + 1, n % 2};
}

// Builds a paper whose score and result follow from its questions. With five codes, index 1 is
// wrong and index 4 has an empty choice, so the score is 4 of 5. The id is left alone, as the
// store gives it in addMock().
MockRecord mockOf(const QString& examClass, qint64 startedAtMs, const QStringList& codes)
{
    MockRecord mock;
    mock.examClass = examClass;
    mock.startedAtMs = startedAtMs;
    mock.usedMs = 40 * 60 * 1000;
    mock.total = static_cast<int>(codes.size());
    for (int i = 0; i < codes.size(); ++i) {
        // Right or wrong is set by the index alone and does not look at the choice: index 4 is
        // blank and still marked right. Expected scores in the tests must be counted from this
        // rule, not from the choices.
        const bool right = i % 4 != 1;
        mock.questions.append({i + 1, codes[i], i % 5 == 4 ? QString() : QStringLiteral("C"), right,
                               QStringLiteral("第%1章").arg(i % 3 + 1)});
        mock.score += right ? 1 : 0;
    }
    // The 80 % mark in whole numbers, with no division that could round: 4 of 5 gives 40 >= 40 and
    // passes, 2 of 3 gives 20 >= 24 and fails.
    mock.passed = mock.score * 10 >= mock.total * 8;
    return mock;
}

// The score is optional because a result can be known without it: std::nullopt is "not known",
// while 0 is a real score. The day is a Julian day number.
ExamResultRecord examOf(const QString& examClass, qint64 day, std::optional<int> score, bool passed)
{
    return ExamResultRecord{examClass, day, score, passed};
}

// The answers that belong to a mock, as the store should return them. A test passes id 0 when it
// hands them to addMock(), since the id does not exist yet, and calls this again with the returned
// id to build what it expects to read back.
QList<AnswerRecord> mockAnswers(const MockRecord& mock, qint64 id)
{
    QList<AnswerRecord> answers;
    for (const MockQuestionRecord& question : mock.questions) {
        // A blank question gives no answer record, so the list may be shorter than the paper: five
        // codes from mockOf() give four answers, as the fifth is blank.
        if (question.chosen.isEmpty())
            continue;
        // The reference points into the list and holds until the list grows again, so the record
        // is filled in completely before the next round appends another.
        AnswerRecord& record = answers.emplace_back();
        record.code = question.code;
        // Positions start at 1, so the first answer lies one second after the start and the rest
        // follow in paper order. A paper started at 1000 has its answers at 2000, 3000, 4000.
        record.answeredAtMs = mock.startedAtMs + question.position * 1000;
        record.correct = question.correct;
        record.chosen = question.chosen;
        record.durationMs = 1000;
        record.mode = AnswerMode::Exam;
        record.mockId = id;
    }
    return answers;
}

// A database file opened with SQLite's own calls, as another program would.
class RawDatabase
{
public:
    // By default a missing file is created, which lets tests build databases of their own. With
    // SQLITE_OPEN_READONLY a missing file is an error instead, and it is thrown, so a wrong path
    // cannot pass for an empty database.
    explicit RawDatabase(const QString& path, int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + path.toStdString());
    }
    // Many tests use a temporary object for one statement; it closes at the end of that statement.
    // When it is the last connection, SQLite then moves the -wal into the main file, so the next
    // line can read or copy the file's bytes whole.
    ~RawDatabase() { sqlite3_close(m_db); }
    // Two objects with the same handle would close it twice.
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    // Runs one or more statements separated by semicolons and stops at the first that fails; those
    // before it stay done unless the text opens a transaction. The failure is thrown, so a test
    // cannot go on with a half-prepared file unnoticed.
    void exec(const QString& sql)
    {
        char* message = nullptr;
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
            // The message belongs to SQLite, so it is copied into the string before sqlite3_free()
            // releases it.
            const std::string text = std::string(message ? message : "?") + " in " + sql.toStdString();
            sqlite3_free(message);
            throw std::runtime_error(text);
        }
    }

    // Closing leaves what was written in the -wal, as a killed program does.
    void keepWalAtClose() { sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr); }

    // Gives the first column of the first row as text. A failed statement and a result without
    // rows both give a text starting with "error: ", so a QCOMPARE on it fails and shows the
    // reason; a conversion to a number gives 0.
    QString value(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        QString result;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        else
            result = QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(m_db));
        // The column's text lives no longer than its statement, so the result is copied into a
        // QString before this. Finalizing also lets the connection close; for a statement that was
        // not prepared the pointer is null and the call does nothing.
        sqlite3_finalize(statement);
        return result;
    }

private:
    sqlite3* m_db = nullptr;
};

// What an import computes from all answers kept, as a mark: one record
// whose reviews count them.
DerivedRecord countedAnswers(const QList<AnswerRecord>& answers)
{
    // Passed to importFrom() as the function that derives the memory. The made-up code "answers
    // kept" can't be mistaken for a question, and its count shows how many answers the store
    // handed over.
    MemoryRecord all;
    all.code = QStringLiteral("answers kept");
    all.reviews = int(answers.size());
    // The first list is the memory, the second the calibration, which stays empty here.
    return {{all}, {}};
}

// The time of the imports: after every answer of these tests.
constexpr qint64 ImportedAtMs = 1'800'000'000'000;

// SQLite answers "ok" for a sound file and otherwise describes what it found, so the tests compare
// with "ok". Opened read-only, so the check cannot create the file it is asked about: a missing
// one throws.
QString integrityOf(const QString& path)
{
    return RawDatabase(path, SQLITE_OPEN_READONLY).value("PRAGMA integrity_check");
}

// Keeps the order and any duplicates, which killedProgramKeepsRecordedAnswers() relies on when it
// compares the list's size with that of a set made from it.
QStringList codesOf(const QList<AnswerRecord>& answers)
{
    QStringList codes;
    for (const AnswerRecord& record : answers)
        codes.append(record.code);
    return codes;
}

// Records answers Q0, Q1, ... one by one and prints each index once record() returned.
int runRecorder(const QString& dataFolder)
{
    // Runs in the child process and has no way out of its loop: it ends when the parent kills it,
    // or by an exception if a write fails.
    ProgressStore store(dataFolder);
    store.open();
    for (int i = 0;; ++i) {
        // The order of these steps is the point of the test: the index is printed after record()
        // has returned, so each index the parent reads stands for an answer that must survive the
        // kill. Printing first would make the parent expect answers that were not yet stored.
        store.record({answer(i)}, {memoryOf(i)});
        std::printf("%d\n", i);
        // Standard output into a pipe is buffered in blocks. Without the flush the parent would
        // see the indices late and in bulk, and would kill the child at some other moment than the
        // one chosen.
        std::fflush(stdout);
    }
}

using Write = std::function<void(ProgressStore&)>;

// How brokenFileRenamedAside() spoils the file: bytes that are no database at all, or a real store
// cut in half.
enum class Broken { Garbage, Truncated };
// What hostileImportRefused() offers for import: Garbage and Empty replace the whole file, Sql
// changes a valid export with the row's statements.
enum class Hostile { Garbage, Empty, Sql };
// Cases in which something stands at the store's path but must be left as it is, unlike the broken
// files, which are renamed.
enum class Unusable { NewerSchema, Folder, UnreadableFile };
// Two ways to make creating the file fail; both can be undone within the test, which then writes
// again with the same store object.
enum class WriteRefused { FolderIsAFile, ReadOnlyFolder };

} // namespace

// Lets a test data column hold a function, as fileMadeAtFirstWrite_data() needs. The macro has to
// stand at global scope, so it comes after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Write)

class ProgressStoreTest : public QObject
{
    Q_OBJECT

private:
    // Replaced by init() before each test function and each data row. Replacing it deletes the
    // earlier folder with its files, so no row sees what another left behind.
    std::unique_ptr<QTemporaryDir> m_dir;

    // A folder inside the temporary one. Exports, other stores and files to import lie beside it,
    // so tests can list this folder and expect nothing in it but the store's own files.
    QString dataFolder() const { return m_dir->filePath(QStringLiteral("data")); }
    QString storePath() const { return dataFolder() + QStringLiteral("/progress.db"); }

    // A store of a few hundred answers, closed, in `folder`.
    static void fillStore(const QString& folder, int answers)
    {
        // Writes without calling open() first, which the store allows. The store is closed on
        // return, so the caller finds the answers in the main file and may change its bytes. The
        // answers are Q0 up to one below the given count, in one batch.
        ProgressStore store(folder);
        QList<AnswerRecord> records;
        for (int i = 0; i < answers; ++i)
            records.append(answer(i));
        store.record(records, {memoryOf(1)});
    }

    // Bytes of a whole store file with answers, made in a folder of its own.
    QByteArray exportedStore() const
    {
        // Both the source store and the export lie outside dataFolder(), so calling this does not
        // disturb the store under test. The 300 answers are Q0 to Q299; tests that import these
        // bytes count on that number.
        const QString folder = m_dir->filePath(QStringLiteral("exported"));
        QDir().mkpath(folder);
        fillStore(folder, 300);
        const QString file = m_dir->filePath(QStringLiteral("exported.db"));
        // Opened first: a store never opened exports an empty record.
        ProgressStore store(folder);
        store.open();
        store.exportTo(file);
        return TestFiles::read(file);
    }

    // Everything the store reads, for comparing two stores.
    static QString contentOf(const ProgressStore& store)
    {
        // A short form, not a full comparison: answers by their codes, the memory and the mocks'
        // questions by number. Notes, question versions and calibration are not in it. Where the
        // values matter, a test compares the lists themselves as well, as exportIsAWholeCopy()
        // does.
        QString text;
        QDebug(&text) << codesOf(store.answers()) << store.memory().size() << store.favourites() << store.settings()
                      << store.mocks().size();
        // A missing score is written as -1, which no result of these tests has, so it stays
        // distinct from a score of 0.
        for (const ExamResultRecord& exam : store.examResults())
            QDebug(&text) << exam.examClass << exam.day << exam.score.value_or(-1) << exam.passed;
        const QList<MockRecord> mocks = store.mocks();
        for (const MockRecord& mock : mocks)
            QDebug(&text) << mock.examClass << mock.startedAtMs << mock.questions.size();
        return text;
    }

private slots:
    // Qt Test calls this before each test function, and before each row of one with data. The data
    // folder exists but is empty, so a store opened there starts with no file.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("data")));
    }

    // Writes through one store, closes it, and reads through a second, so what is compared comes
    // from the file and not from anything the first object held.
    void everyKindOfRecordReadsBack()
    {
        // Given out of order on purpose, as 3, 1, 2: the store must return them by time, as 1, 2,
        // 3.
        QList<AnswerRecord> answers{answer(3, AnswerMode::Review), answer(1), answer(2, AnswerMode::Exam)};
        // An exam answer that belongs to no mock: 0 stands for "none", which is why the id of a
        // real mock must be above 0.
        answers[2].mockId = 0;
        // Starts later than the answers above, so its own answers come last in the list read back.
        // With five questions it includes a blank one, which must come back blank in the mock and
        // be missing among the answers.
        MockRecord paper = mockOf(QStringLiteral("B"), 1'700'100'000'000, {"Q7", "Q8", "Q9", "Q10", "Q11"});
        // The fractions are exact in binary (0.4375 is 7/16), so the comparison by equality below
        // does not depend on rounding.
        paper.prediction = MockPrediction{0.4375, 2, 4, PaperExpectation{3.125, 0.75, 1.5}};
        qint64 mockId = 0;
        {
            ProgressStore store(dataFolder());
            QCOMPARE(store.open(), StoreOpening::NoFile);
            store.record(answers, {memoryOf(1), memoryOf(2)});
            // A second memory record for Q2 and no answers: it must replace the first, leaving one
            // record for Q2 with 9.5.
            store.record({}, {memoryOf(2, 9.5)});
            store.setFavourite(QStringLiteral("Q1"), true);
            store.setFavourite(QStringLiteral("Q2"), true);
            // Taken back, so only Q1 is expected among the favourites.
            store.setFavourite(QStringLiteral("Q2"), false);
            store.setSettings({{QStringLiteral("font"), QStringLiteral("14")}, {QStringLiteral("class"), "A"}});
            // Changes one of the two settings stored together; "font" must keep its value.
            store.setSetting(QStringLiteral("class"), QStringLiteral("C"));
            // The answers go in with id 0 and must come back with the id the store gave, as the
            // expected list below has them.
            mockId = store.addMock(paper, mockAnswers(paper, 0), {memoryOf(7)});
            QVERIFY(mockId > 0);
        }

        ProgressStore store(dataFolder());
        QString notice;
        QCOMPARE(store.open(&notice), StoreOpening::Opened);
        QCOMPARE(notice, QString());
        // First the three single answers by time, then those of the paper, which were given later.
        QList<AnswerRecord> expected{answers[1], answers[2], answers[0]};
        expected += mockAnswers(paper, mockId);
        QCOMPARE(store.answers(), expected);
        const QHash<QString, MemoryRecord> memory{{"Q1", memoryOf(1)}, {"Q2", memoryOf(2, 9.5)}, {"Q7", memoryOf(7)}};
        QCOMPARE(store.memory(), memory);
        QCOMPARE(store.favourites(), QSet<QString>{"Q1"});
        const QHash<QString, QString> settings{{"font", "14"}, {"class", "C"}};
        QCOMPARE(store.settings(), settings);
        // The id is the one field the store adds; everything else must come back as it was given,
        // the prediction included.
        MockRecord stored = paper;
        stored.id = mockId;
        QCOMPARE(store.mocks(), QList<MockRecord>{stored});

        const CalibrationRecord group{{3, 1}, {4, 3, 2.5}};
        // Recomputing replaces the memory as a whole: Q1, Q2 and Q7 were in it before, and
        // afterwards only the Q5 that the function returned remains. The calibration is written by
        // the same call.
        store.recompute([](const QList<AnswerRecord>&) {
            return DerivedRecord{{memoryOf(5)}, {{{3, 1}, {4, 3, 2.5}}}};
        });
        QCOMPARE(store.memory(), (QHash<QString, MemoryRecord>{{"Q5", memoryOf(5)}}));
        QCOMPARE(store.calibration(), QList<CalibrationRecord>{group});
    }

    // Each row is a first write of a different kind, since each has to create the file by itself.
    // A new kind of write in the store needs a row here.
    void fileMadeAtFirstWrite_data()
    {
        QTest::addColumn<bool>("openFirst");
        QTest::addColumn<Write>("write");

        QTest::newRow("record") << true << Write([](ProgressStore& s) { s.record({answer(1)}, {}); });
        QTest::newRow("memory") << true << Write([](ProgressStore& s) {
            s.recompute([](const QList<AnswerRecord>&) { return DerivedRecord{{memoryOf(1)}, {}}; });
        });
        QTest::newRow("favourite") << true << Write([](ProgressStore& s) { s.setFavourite("Q1", true); });
        QTest::newRow("setting") << true << Write([](ProgressStore& s) { s.setSetting("k", "v"); });
        QTest::newRow("mock") << true << Write([](ProgressStore& s) { s.addMock(mockOf("A", 1, {"Q1"}), {}, {}); });
        QTest::newRow("exam result") << true << Write([](ProgressStore& s) {
            s.addExamResults({examOf("A", 2460000, 35, true)});
        });
        // A write must also work when open() was not called; fillStore() and several other tests
        // depend on it.
        QTest::newRow("record without open()") << false << Write([](ProgressStore& s) { s.record({answer(1)}, {}); });
    }

    // Opening and reading must leave no trace on the disk; the file comes into being with the
    // first write.
    void fileMadeAtFirstWrite()
    {
        QFETCH(bool, openFirst);
        QFETCH(Write, write);

        ProgressStore store(dataFolder());
        if (openFirst)
            QCOMPARE(store.open(), StoreOpening::NoFile);
        QVERIFY(store.isUsable());
        QVERIFY(!store.exists());
        QVERIFY(store.answers().isEmpty());
        // Hidden files count too, so a companion such as a -wal or -journal made by opening or
        // reading would be noticed, not just the database itself.
        QVERIFY(QDir(dataFolder()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

        write(store);
        QVERIFY(store.exists());
        QVERIFY(QFileInfo(storePath()).isFile());
        // Asked through a second connection while the store is open. The journal mode is kept in
        // the file, so this shows what the store wrote there and not a setting of its own
        // connection.
        QCOMPARE(RawDatabase(storePath()).value("PRAGMA journal_mode"), QStringLiteral("wal"));
        QCOMPARE(RawDatabase(storePath()).value("PRAGMA user_version"), QString::number(ProgressStore::SchemaVersion));
    }

    // An answer is the same when its question, time, mode and choice are.
    void sameAnswerKeptOnce()
    {
        // Every other record in this test is derived from this one, so each differs from it in
        // known fields only.
        const AnswerRecord first = answer(1);
        QList<AnswerRecord> others;
        // One record per field of the key, each differing from the first in that field alone. If
        // the store left one of these fields out of its key, that record would be dropped and the
        // count below would be short.
        for (int field = 0; field < 4; ++field) {
            AnswerRecord other = first;
            if (field == 0)
                other.code = QStringLiteral("Q2");
            if (field == 1)
                other.answeredAtMs += 1;
            if (field == 2)
                other.mode = AnswerMode::Review;
            if (field == 3)
                other.chosen = QStringLiteral("C");
            others.append(other);
        }
        // Differs in correctness and duration, which are not part of the key: it is the same
        // answer as the first and must be dropped, not stored beside it or over it.
        AnswerRecord sameKey = first;
        sameKey.correct = !first.correct;
        sameKey.durationMs += 99;

        ProgressStore store(dataFolder());
        store.record({first}, {});
        // Repeats within one batch are dropped as well as repeats of what is stored: of these six
        // records, the four others are new. The next call repeats them and adds nothing, which
        // leaves 1 + 4 = 5.
        store.record(QList<AnswerRecord>{first, sameKey} + others, {});
        store.record(others, {});
        QCOMPARE(store.answers().size(), 1 + others.size());
        // The answer stored first wins unchanged: its own correctness and duration, not those of
        // sameKey.
        QCOMPARE(store.answers().value(0), first);
    }

    // A result is the same when every field is; a score of 0 is no missing
    // score. They read back by their dates, those of one day as stored,
    // after a restart too.
    void examResultsKeptOnceByDate()
    {
        // The four results of day 2460001 differ from one another in one or two of score, passed
        // and class. Two of the expected results with the same class and no score differ just in
        // passed and must both be kept.
        const ExamResultRecord later = examOf("B", 2460003, 50, true);
        const ExamResultRecord unknownFailed = examOf("A", 2460001, std::nullopt, false);
        const ExamResultRecord unknownPassed = examOf("A", 2460001, std::nullopt, true);
        const ExamResultRecord none = examOf("A", 2460001, 0, false);
        const ExamResultRecord otherClass = examOf("C", 2460001, std::nullopt, false);
        // By day first, then as stored: unknownFailed came with the first call, the next three
        // with the second. The result of day 2460003 is last although it was given first.
        const QList<ExamResultRecord> expected{unknownFailed, unknownPassed, none, otherClass, later};
        {
            ProgressStore store(dataFolder());
            store.addExamResults({later, unknownFailed});
            // Repeats results of the first call and has one twice in itself. The repeated
            // unknownFailed has no score, and in SQL two NULLs do not count as equal, so a plain
            // UNIQUE constraint would let it in again; the store must still see it as the same.
            store.addExamResults({unknownFailed, unknownPassed, none, later, otherClass, none});
            QCOMPARE(store.examResults(), expected);
        }
        ProgressStore store(dataFolder());
        QCOMPARE(store.open(), StoreOpening::Opened);
        QCOMPARE(store.examResults(), expected);
    }

    // A file of the version before the exams' results and the notes: everything it held
    // is there after the upgrade, its memory still agrees with its answers,
    // and results can be kept.
    void versionFourFileUpgraded()
    {
        // An older file is made by filling a store of today's schema and then taking away what
        // came later. When the schema grows, what is new has to be removed below too, or the file
        // is not really one of version 4.
        fillStore(dataFolder(), 30);
        const MockRecord paper = mockOf("B", 7000, {"Q1", "Q2", "Q3"});
        {
            ProgressStore store(dataFolder());
            store.addMock(paper, mockAnswers(paper, 0), {memoryOf(2)});
            store.setFavourite("Q4", true);
            store.setSetting("k", "v");
        }
        QString before;
        QList<MockRecord> mocksBefore;
        {
            // What must survive is noted before the change, through a store that is closed again
            // at the end of the block, so that the raw connection has the file to itself.
            ProgressStore store(dataFolder());
            store.open();
            before = contentOf(store);
            mocksBefore = store.mocks();
            // Makes sure the memory agrees before the upgrade; otherwise the same check after it
            // would say nothing about the upgrade.
            QVERIFY(store.memoryAgrees());
        }
        RawDatabase(storePath())
            .exec(QStringLiteral("DROP TABLE questions; ALTER TABLE answers DROP COLUMN version; DROP TABLE notes;"
                                 " DROP TABLE exams; PRAGMA user_version = 4"));

        ProgressStore store(dataFolder());
        QString notice;
        QCOMPARE(store.open(&notice), StoreOpening::Opened);
        // The upgrade is silent: a file of an older version is no damage, and the user is told
        // nothing.
        QCOMPARE(notice, QString());
        QCOMPARE(RawDatabase(storePath()).value("PRAGMA user_version"), QString::number(ProgressStore::SchemaVersion));
        QCOMPARE(contentOf(store), before);
        QCOMPARE(store.mocks(), mocksBefore);
        QVERIFY(store.memoryAgrees());
        // The table dropped above is there again, and empty. The write that follows shows that it
        // also takes rows, and the same is done for the notes.
        QVERIFY(store.examResults().isEmpty());
        store.addExamResults({examOf("A", 2460000, std::nullopt, true)});
        QCOMPARE(store.examResults(), QList<ExamResultRecord>{examOf("A", 2460000, std::nullopt, true)});
        QVERIFY(store.notes().isEmpty());
        const NoteRecord note{QStringLiteral("Q1"), QStringLiteral("记住：单位是瓦"), 7000};
        store.setNotes({note});
        QCOMPARE(store.notes(), (QHash<QString, NoteRecord>{{note.code, note}}));
    }

    // Two files of version 0 that hold no data: one of no bytes, which SQLite takes for an empty
    // database, and one with a valid header but no tables.
    void versionZeroFileUpgraded_data()
    {
        QTest::addColumn<QStringList>("statements");

        QTest::newRow("empty file") << QStringList();
        // Creating a table and dropping it makes SQLite write the file, so it is no longer empty
        // but still has no tables.
        QTest::newRow("database without tables")
            << QStringList{"CREATE TABLE t(a)", "DROP TABLE t", "PRAGMA user_version = 0"};
    }

    void versionZeroFileUpgraded()
    {
        QFETCH(QStringList, statements);
        // Both rows start from a file of no bytes; without statements it stays that way.
        TestFiles::write(storePath(), {});
        if (!statements.isEmpty()) {
            RawDatabase raw(storePath());
            for (const QString& statement : statements)
                raw.exec(statement);
        }

        {
            ProgressStore store(dataFolder());
            QString notice;
            // Opened, not NoFile: a file is there, even if it is empty, and it is given the tables
            // rather than renamed as broken.
            QCOMPARE(store.open(&notice), StoreOpening::Opened);
            QCOMPARE(notice, QString());
            store.record({answer(1)}, {memoryOf(1)});
        }
        RawDatabase raw(storePath());
        QCOMPARE(raw.value("PRAGMA user_version"), QString::number(ProgressStore::SchemaVersion));
        // The whole list of tables, sorted by name so that the order they were made in does not
        // matter. A table added to the schema has to be added here as well.
        QCOMPARE(raw.value("SELECT group_concat(name) FROM (SELECT name FROM sqlite_schema WHERE type = 'table'"
                           " ORDER BY name)"),
                 QStringLiteral(
                     "answers,calibration,exams,favourites,memory,mock_questions,mocks,notes,questions,record_state,"
                     "settings"));
        QCOMPARE(raw.value("SELECT code FROM answers"), QStringLiteral("Q1"));
    }

    // The second column is a part of the message the user must see, so each cause is told by its
    // own words and not by a general failure.
    void unusableFileLeftAlone_data()
    {
        QTest::addColumn<Unusable>("kind");
        QTest::addColumn<QString>("says");

        QTest::newRow("newer schema") << Unusable::NewerSchema << QStringLiteral("更新版本的本程序");
        QTest::newRow("folder") << Unusable::Folder << QStringLiteral("是一个文件夹");
        QTest::newRow("unreadable file") << Unusable::UnreadableFile << QStringLiteral("无法读取进度文件");
    }

    // The store must work on without keeping anything: open() gives the reason, reads are empty,
    // writes do nothing, and the folder stays exactly as it was.
    void unusableFileLeftAlone()
    {
        QFETCH(Unusable, kind);
        QFETCH(QString, says);

        if (kind == Unusable::NewerSchema) {
            fillStore(dataFolder(), 3);
            RawDatabase(storePath())
                .exec(QStringLiteral("PRAGMA user_version = %1").arg(ProgressStore::SchemaVersion + 1));
        } else if (kind == Unusable::Folder) {
            // A folder with the very name of the store's file.
            QVERIFY(QDir(dataFolder()).mkdir(ProgressStore::fileName()));
        } else if (!TestFiles::linkToUnreadableFile(storePath())) {
            QSKIP("This system has no file that opens and then fails to read");
        }
        // Taken before the store is made and compared at the end: nothing may be renamed, added or
        // removed. Hidden and system entries are included, so links and companion files count.
        const QStringList before = QDir(dataFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
        // Just the file with the newer schema has bytes to compare; the folder and the unreadable
        // file cannot be read.
        const QByteArray bytes = kind == Unusable::NewerSchema ? TestFiles::read(storePath()) : QByteArray();

        ProgressStore store(dataFolder());
        QString notice;
        QCOMPARE(store.open(&notice), StoreOpening::Unusable);
        QVERIFY2(notice.contains(says), qPrintable(notice));
        QVERIFY2(notice.contains(QDir::toNativeSeparators(storePath())), qPrintable(notice));
        QVERIFY(!store.isUsable());
        QVERIFY(!store.exists());

        // These writes must return without an exception, although nothing is stored. An import
        // differs: it throws, as shown further down.
        store.record({answer(1)}, {memoryOf(1)});
        store.setFavourite(QStringLiteral("Q1"), true);
        store.addMock(mockOf("A", 1, {"Q1"}), {answer(2)}, {});
        QVERIFY(store.answers().isEmpty());
        QVERIFY(store.favourites().isEmpty());
        QVERIFY(store.mocks().isEmpty());
        // A second try gives the same answer and the same reason; the store does not fall back to
        // a new file.
        QCOMPARE(store.open(&notice), StoreOpening::Unusable);
        QVERIFY2(notice.contains(says), qPrintable(notice));
        // An import says that nothing can be kept, rather than that it added nothing.
        const QString other = m_dir->filePath(QStringLiteral("other.db"));
        TestFiles::write(other, exportedStore());
        try {
            store.importFrom(other, countedAnswers, ImportedAtMs);
            QFAIL("the import was reported as done");
        } catch (const IoError& error) {
            // Two parts are required: that this run can keep nothing, and the cause that open()
            // gave, so the user learns both from the one message.
            QVERIFY2(error.message().contains(QStringLiteral("本次运行的学习记录不能写入")),
                     qPrintable(error.message()));
            QVERIFY2(error.message().contains(says), qPrintable(error.message()));
        }

        QCOMPARE(QDir(dataFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), before);
        if (kind == Unusable::NewerSchema)
            QCOMPARE(TestFiles::read(storePath()), bytes);
    }

    // Companions are files beside the database that SQLite connects with it by name. The truncated
    // store has none, since it was closed properly before it was cut.
    void brokenFileRenamedAside_data()
    {
        QTest::addColumn<Broken>("kind");
        QTest::addColumn<QStringList>("companions");

        QTest::newRow("garbage bytes") << Broken::Garbage << QStringList{"-wal", "-journal"};
        QTest::newRow("truncated") << Broken::Truncated << QStringList{};
    }

    // A file that cannot be used is moved away under a name with the time, and a new record
    // starts. Nothing that was there may be lost or overwritten, whether the broken file, its
    // companions or earlier broken files.
    void brokenFileRenamedAside()
    {
        QFETCH(Broken, kind);
        QFETCH(QStringList, companions);

        if (kind == Broken::Garbage) {
            TestFiles::write(storePath(), QByteArray(5000, '\x5a'));
        } else {
            // 400 answers make more than four pages of 4096 bytes, as the check below makes sure.
            // Half of that still holds the header and at least two whole pages, so the file looks
            // like a database at first and fails only further in.
            fillStore(dataFolder(), 400);
            QByteArray bytes = TestFiles::read(storePath());
            QVERIFY(bytes.size() > 4 * 4096);
            bytes.truncate(bytes.size() / 2);
            TestFiles::write(storePath(), bytes);
        }
        // Read before the store opens it, to show later that the renamed file has the very same
        // bytes.
        const QByteArray broken = TestFiles::read(storePath());
        for (const QString& companion : companions)
            TestFiles::write(storePath() + companion, "left by a previous run " + companion.toLatin1());
        // Earlier broken files of this second and the next few: the new one does not replace them.
        const QDateTime now = QDateTime::currentDateTime();
        // The name has the time to the second, and the test cannot know in which second open()
        // will run. So the names of five seconds from now on are taken, and the store has to find
        // another by adding "-2".
        QStringList earlier;
        for (int s = 0; s < 5; ++s) {
            earlier.append(storePath() + QStringLiteral(".broken-")
                           + now.addSecs(s).toString(QStringLiteral("yyyyMMdd-HHmmss")));
            TestFiles::write(earlier.back(), "an earlier broken file");
        }

        {
            ProgressStore store(dataFolder());
            QString notice;
            QCOMPARE(store.open(&notice), StoreOpening::RenamedAside);
            QVERIFY2(notice.contains(QDir::toNativeSeparators(storePath())), qPrintable(notice));
            QVERIFY2(notice.contains(QStringLiteral("已损坏")), qPrintable(notice));
            QVERIFY2(notice.contains(QStringLiteral("开始新的记录")), qPrintable(notice));
            QVERIFY(store.isUsable());
            // Usable but without a file: as with a fresh folder, the new file is made at the first
            // write and not by open().
            QVERIFY(!store.exists());
            QVERIFY(!QFileInfo::exists(storePath()));

            // The pattern finds names ending in "-2". Exactly one shows that the store went around
            // the name already taken.
            const QStringList aside = QDir(dataFolder()).entryList({"progress.db.broken-*-2"}, QDir::Files);
            QCOMPARE(aside.size(), 1);
            QVERIFY2(notice.contains(aside.front()), qPrintable(notice));
            // Without its "-2" the name must be one of those taken above, which shows that the
            // number was added because of the clash.
            QVERIFY(earlier.contains(dataFolder() + u'/' + aside.front().chopped(2)));
            const QString asidePath = dataFolder() + u'/' + aside.front();
            QCOMPARE(TestFiles::read(asidePath), broken);
            // The companions must move with the file and keep its new name as their start. Left
            // behind, a -wal or -journal would lie beside the new database, and SQLite would
            // connect it with that one.
            for (const QString& companion : companions) {
                QVERIFY(!QFileInfo::exists(storePath() + companion));
                QCOMPARE(TestFiles::read(asidePath + companion), "left by a previous run " + companion.toLatin1());
            }
            for (const QString& file : earlier)
                QCOMPARE(TestFiles::read(file), QByteArray("an earlier broken file"));

            // The new record starts empty, so this answer is the only one in it.
            store.record({answer(1)}, {});
            QVERIFY(store.exists());
            QCOMPARE(store.answers(), QList<AnswerRecord>{answer(1)});
        }
        QCOMPARE(integrityOf(storePath()), QStringLiteral("ok"));
    }

    // One damaged page in a record of 3,000 answers, found by the check that
    // runs beside the drill. In an index, the file is rebuilt in place and
    // nothing is lost; in the table of answers, every row that still reads
    // goes into a new file, the damaged one is kept aside, and the counts
    // are told. An import of the damaged file takes what reads the same way.
    void damagedPagesRepaired_data()
    {
        QTest::addColumn<QString>("tree");
        QTest::addColumn<int>("leaf"); // which of the tree's leaf pages
        QTest::addColumn<bool>("inPlace");
        QTest::addColumn<bool>("answersLost");

        // The leaf is counted from 0, so 3 is the fourth leaf page. An index holds nothing that is
        // not also in its table, which is why this row expects a rebuild and no loss.
        QTest::newRow("index page") << QStringLiteral("answers_code") << 3 << true << false;
        QTest::newRow("table page") << QStringLiteral("answers") << 3 << false << true;
        // No seek into the table succeeds, from the smallest rowid to the largest.
        QTest::newRow("a table's only page") << QStringLiteral("mocks") << 0 << false << false;
    }

    // Overwrites one page of a closed store, lets the check find it, and follows the repair
    // through: what the user is told, which files are left, and whether every other kind of record
    // is still there.
    void damagedPagesRepaired()
    {
        QFETCH(QString, tree);
        QFETCH(int, leaf);
        QFETCH(bool, inPlace);
        QFETCH(bool, answersLost);
        constexpr int Answers = 3000;
        fillStore(dataFolder(), Answers);
        // Each of these temporary stores closes at the end of its statement, so the settings,
        // results and versions are all in the main file before its bytes are changed below.
        ProgressStore(dataFolder()).setSetting(QStringLiteral("k"), QStringLiteral("v"));
        const QList<ExamResultRecord> exams{examOf("A", 2460000, 28, false), examOf("A", 2460030, std::nullopt, true)};
        ProgressStore(dataFolder()).addExamResults(exams);
        // The versions of the bank's questions, one changed and not told yet.
        const QList<QuestionVersionRecord> versions{{QStringLiteral("Q1"), 11, 11, 0, false},
                                                    {QStringLiteral("Q2"), 22, 21, 5000, true}};
        ProgressStore(dataFolder()).setQuestionVersions(versions, {});
        // SQLite's dbstat table lists the pages of each tree. A failed query gives a text starting
        // with "error: ", which becomes 0 here and is caught by the next check.
        const qint64 page
            = RawDatabase(storePath(), SQLITE_OPEN_READONLY)
                  .value(qPrintable(QStringLiteral("SELECT pageno FROM dbstat WHERE name = '%1' AND pagetype = 'leaf'"
                                                   " ORDER BY pageno LIMIT 1 OFFSET %2")
                                        .arg(tree)
                                        .arg(leaf)))
                  .toLongLong();
        // Page 1 holds the file's header; overwriting it would make a file that cannot be opened
        // at all, which is a different case from this one.
        QVERIFY(page > 1);
        QByteArray bytes = TestFiles::read(storePath());
        constexpr qsizetype PageSize = 4096;
        // Pages are numbered from 1, so page 5 begins at byte 4 * 4096 = 16384. The replacement
        // has the same length, so all other pages stay where they are.
        bytes.replace((page - 1) * PageSize, PageSize, QByteArray(PageSize, '\xa5'));
        TestFiles::write(storePath(), bytes);

        ProgressStore store(dataFolder());
        // Opening does not notice the damage; it is the check running alongside that finds it.
        QCOMPARE(store.open(), StoreOpening::Opened);
        // The order matters: the check has to be finished before applyCheck() can act on what it
        // found, and the notice exists after that. takeNotice() gives the text the user would see.
        store.waitForCheck();
        store.applyCheck();
        const QString notice = store.takeNotice();
        QVERIFY2(notice.contains(QDir::toNativeSeparators(storePath())), qPrintable(notice));
        QStringList aside = QDir(dataFolder()).entryList({"progress.db.broken-*"}, QDir::Files);
        // Companion files of the one kept aside also match the pattern; without them the count
        // below is that of the databases.
        aside.removeIf([](const QString& name) { return name.endsWith("-wal") || name.endsWith("-shm"); });
        if (inPlace) {
            QVERIFY2(notice.contains(QStringLiteral("已在原处重建，没有丢失任何记录")), qPrintable(notice));
            QVERIFY(aside.isEmpty());
            QCOMPARE(store.answers().size(), Answers);
        } else {
            // The two numbers in the notice are taken from its text and compared with the store
            // itself, so a message with wrong counts fails the test.
            const QRegularExpression counts(
                QStringLiteral("能读出的 (\\d+) 条答题记录已存入新的进度文件，约 (\\d+) 条读不出"));
            const QRegularExpressionMatch told = counts.match(notice);
            QVERIFY2(told.hasMatch(), qPrintable(notice));
            const int saved = told.captured(1).toInt();
            const int lost = told.captured(2).toInt();
            // One page of 4096 bytes holds fewer than 200 of these answers, so a higher number
            // would mean that more than the damaged page was given up.
            if (answersLost)
                QVERIFY2(lost > 0 && lost < 200, qPrintable(notice));
            else
                QCOMPARE(lost, 0);
            // What was saved and what is reported lost must make up the 3000 written: if 60 could
            // not be read, 2940 must have been saved.
            QCOMPARE(saved + lost, Answers);
            QCOMPARE(aside.size(), 1);
            QVERIFY2(notice.contains(aside.constFirst()), qPrintable(notice));
            // The damaged file is kept byte for byte, so the repair worked on what it read and did
            // not write to the original.
            QCOMPARE(TestFiles::read(dataFolder() + u'/' + aside.constFirst()), bytes);
            QCOMPARE(store.answers().size(), saved);

            // The file kept aside, imported: the same rows, and it says so.
            QTemporaryDir elsewhere;
            ProgressStore other(elsewhere.path());
            // Goes into an empty store in another folder, so the number of answers added is the
            // number that could be read, with no repeats to subtract.
            const ProgressStore::Merged merged
                = other.importFrom(dataFolder() + u'/' + aside.constFirst(), countedAnswers, ImportedAtMs);
            QVERIFY(merged.damaged);
            QCOMPARE(merged.answers, saved);
            QCOMPARE(merged.lostAnswers, lost);
        }
        // A new file in its place, whose memory is to be computed again.
        QVERIFY(store.takeReconnected());
        // The memory may no longer match the answers, so the store must say so and its user
        // computes it again. This holds for the rebuilt file too, not just for the new one.
        QVERIFY(!store.memoryAgrees());
        QCOMPARE(store.settings().value(QStringLiteral("k")), QStringLiteral("v"));
        QCOMPARE(store.examResults(), exams);
        // Both versions must keep all their fields. The second has a change that was not told yet;
        // losing that mark in the repair would mean the user never hears of it.
        const QHash<QString, QuestionVersionRecord> kept = store.questionVersions();
        QCOMPARE(kept.size(), 2);
        QVERIFY(kept.value(QStringLiteral("Q1")) == versions.at(0));
        QVERIFY(kept.value(QStringLiteral("Q2")) == versions.at(1));
        // The file into which the readable rows were saved is a step on the way and must be gone
        // afterwards.
        QVERIFY(!QFileInfo::exists(ProgressCheck::salvagePathOf(storePath())));
        QCOMPARE(integrityOf(storePath()), QStringLiteral("ok"));
        // The store goes on with the same object after the repair. This answer has the latest
        // time, so it must be the last one read.
        store.record({answer(Answers + 1)}, {});
        QCOMPARE(store.answers().constLast(), answer(Answers + 1));
    }

    void refusedWriteThrowsAndLaterWorks_data()
    {
        QTest::addColumn<WriteRefused>("kind");

        QTest::newRow("data folder is a file") << WriteRefused::FolderIsAFile;
        QTest::newRow("read-only folder") << WriteRefused::ReadOnlyFolder;
    }

    // A failed write must be reported, must not be kept for later, and must not make the store
    // give up: once the cause is gone, the same object writes again.
    void refusedWriteThrowsAndLaterWorks()
    {
        QFETCH(WriteRefused, kind);
        const QString folder = dataFolder();
        QFile::Permissions permissions = QFileInfo(folder).permissions();
        if (kind == WriteRefused::FolderIsAFile) {
            // The empty folder is removed and a file put in its place, so creating a file below
            // that path fails for any user, root included.
            QVERIFY(QDir().rmdir(folder));
            TestFiles::write(folder, "a file where the folder should be");
        } else {
#ifdef Q_OS_UNIX
            if (geteuid() == 0)
                QSKIP("Root writes into a read-only folder; the other row fails for root too");
#endif
#ifdef Q_OS_WIN
            QSKIP("Windows' read-only mark on a folder keeps no file from being made in it");
#endif
            // Reading and entering stay allowed, so the folder can still be looked into; just
            // creating a file in it fails.
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        }

        ProgressStore store(folder);
        // Opening reports no file and no trouble in either case, since it does not try to create
        // anything. The refusal shows at the first write.
        QCOMPARE(store.open(), StoreOpening::NoFile);
        try {
            store.record({answer(1)}, {});
            QFAIL("the write did not fail");
        } catch (const IoError& error) {
            // The message must name the file and say that it could not be created, so the user
            // knows where to look.
            QVERIFY2(error.message().contains(QDir::toNativeSeparators(storePath())), qPrintable(error.message()));
            QVERIFY2(error.message().startsWith(QStringLiteral("无法创建文件")), qPrintable(error.message()));
        }
        QVERIFY(store.isUsable());
        // The refused answer is not held in memory as if it were stored. The test gives it again
        // below.
        QVERIFY(store.answers().isEmpty());

        if (kind == WriteRefused::FolderIsAFile) {
            QVERIFY(QFile::remove(folder));
            QVERIFY(QDir().mkdir(folder));
        } else {
            // Restores the rights the folder had, for the write that follows and so that the
            // temporary folder can be removed at the end.
            QVERIFY(QFile::setPermissions(folder, permissions));
        }
        store.record({answer(1), answer(2)}, {});
        QCOMPARE(store.answers(), (QList<AnswerRecord>{answer(1), answer(2)}));
    }

    // A full disk for root too: a child process may write no file beyond a limit.
    void fullDiskKeepsEarlierAnswers()
    {
        fillStore(dataFolder(), 20);
        // The limit leaves room for 64 KiB more. The batch has 1000 answers with a choice of 200
        // characters each, at least 200,000 bytes, so the write begins and is bound to hit the
        // limit partway.
        const qint64 limit = QFileInfo(storePath()).size() + 64 * 1024;
        QList<AnswerRecord> batch;
        for (int i = 100; i < 1100; ++i) {
            batch.append(answer(i));
            batch.back().chosen = QString(200, u'A');
        }
        // Runs in a child process, so the limit does not stay on the test program. The exit code
        // carries the result: 0 for an error that names the file, 2 for an error that does not, 1
        // when the write went through.
        const std::optional<int> code = TestFiles::exitCodeUnderFileSizeLimit(limit, [&] {
            ProgressStore store(dataFolder());
            store.open();
            try {
                store.record(batch, {});
            } catch (const IoError& error) {
                return error.message().contains(QDir::toNativeSeparators(storePath())) ? 0 : 2;
            }
            return 1;
        });
        if (!code)
            QSKIP("This system has no limit on the size of a process's files");
        QCOMPARE(*code, 0);

        // The file is looked at by the parent, which has no limit, after the child has gone.
        QCOMPARE(integrityOf(storePath()), QStringLiteral("ok"));
        ProgressStore store(dataFolder());
        QCOMPARE(store.open(), StoreOpening::Opened);
        // The batch is all or nothing: none of its answers may be left from the part that still
        // fitted. The same batch then goes in whole, which gives 20 + 1000.
        QCOMPARE(store.answers().size(), 20);
        store.record(batch, {});
        QCOMPARE(store.answers().size(), 20 + batch.size());
    }

    // The second row exports a store that has no file, which must still give a valid, empty
    // record.
    void exportIsAWholeCopy_data()
    {
        QTest::addColumn<bool>("withAnswers");

        QTest::newRow("store in use") << true;
        QTest::newRow("no file yet") << false;
    }

    void exportIsAWholeCopy()
    {
        QFETCH(bool, withAnswers);
        if (withAnswers)
            fillStore(dataFolder(), 200);
        ProgressStore store(dataFolder());
        store.open();
        if (withAnswers) {
            // Written through the open store, after the first 200 answers were closed into the
            // main file. An export that copied just the main file would miss all that is written
            // here.
            store.record({answer(500)}, {memoryOf(500)});
            const MockRecord paper = mockOf("C", 5, {"Q1", "Q2"});
            store.addMock(paper, mockAnswers(paper, 0), {});
            store.setFavourite("Q3", true);
            store.setSetting("k", "v");
            store.addExamResults({examOf("C", 2460000, 77, true)});
            // Still in its -wal: the store stays open.
            QVERIFY(QFileInfo(storePath() + QStringLiteral("-wal")).size() > 0);
        }
        // Named like a store's own file and in a folder of its own, so the copy can be opened
        // below as a store without renaming it.
        const QString copy = m_dir->filePath(QStringLiteral("copy/progress.db"));
        QVERIFY(QDir().mkpath(QFileInfo(copy).path()));
        // What is there already is no database; the export must replace it as a whole and not try
        // to write into it.
        TestFiles::write(copy, "an older copy");
        store.exportTo(copy);

        QCOMPARE(integrityOf(copy), QStringLiteral("ok"));
        QCOMPARE(RawDatabase(copy, SQLITE_OPEN_READONLY).value("PRAGMA user_version"),
                 QString::number(ProgressStore::SchemaVersion));
        // The copy must be complete in one file: no -wal, no -journal and no temporary file may be
        // left beside it, as the user may carry off just this one.
        QCOMPARE(QDir(QFileInfo(copy).path()).entryList(QDir::Files | QDir::Hidden), QStringList{"progress.db"});
        ProgressStore copied(QFileInfo(copy).path());
        QCOMPARE(copied.open(), StoreOpening::Opened);
        // contentOf() covers favourites and settings; the lists after it compare answers, mocks
        // and results field by field.
        QCOMPARE(contentOf(copied), contentOf(store));
        QCOMPARE(copied.answers(), store.answers());
        QCOMPARE(copied.mocks(), store.mocks());
        QCOMPARE(copied.examResults(), store.examResults());
        QCOMPARE(copied.answers().isEmpty(), !withAnswers);
        // Exporting a store without a file must not create one for it.
        QCOMPARE(QFileInfo::exists(storePath()), withAnswers);
    }

    // Two stores that share some records of every kind are merged. What both have must stay
    // single, what only the other has must come in, and the counts must tell exactly what was
    // added.
    void importMergesWithoutDoubles()
    {
        const QString otherFolder = m_dir->filePath(QStringLiteral("other"));
        QVERIFY(QDir().mkpath(otherFolder));
        const MockRecord shared = mockOf("A", 1000, {"Q1", "Q2", "Q3"});
        MockRecord onlyThere = mockOf("B", 2000, {"Q4", "Q5", "Q6", "Q7"});
        onlyThere.prediction = MockPrediction{0.25, 1, 3, PaperExpectation{2.5, 0.625, 0.875}};
        // Added first, so it takes the first id here. The shared mock then has different ids in
        // the two stores, and id 2 belongs to the shared mock here but to onlyThere in the other
        // store.
        const MockRecord onlyHere = mockOf("C", 500, {"Q9"});

        ProgressStore local(dataFolder());
        local.record({answer(1), answer(2)}, {memoryOf(1)});
        local.addMock(onlyHere, {}, {});
        const qint64 sharedHere = local.addMock(shared, mockAnswers(shared, 0), {});
        local.setFavourite("Q1", true);
        local.setSettings({{"font", "12"}});
        // The days are 10, 40 and 20 after the same start, so the one that comes from the other
        // store must be placed between the two kept here.
        const ExamResultRecord examShared = examOf("A", 2460010, std::nullopt, false);
        const ExamResultRecord examHere = examOf("A", 2460040, 33, true);
        const ExamResultRecord examThere = examOf("A", 2460020, std::nullopt, true);
        local.addExamResults({examShared, examHere});
        const NoteRecord noteShared{QStringLiteral("Q2"), QStringLiteral("两边一样"), 100};
        // One note differs between the stores, one is the same in both, and a third exists just in
        // the other: the three cases the expected notes below go through.
        local.setNotes({{QStringLiteral("Q1"), QStringLiteral("这边写的"), 300}, noteShared});

        QString file = m_dir->filePath(QStringLiteral("other.db"));
        {
            ProgressStore other(otherFolder);
            // Answer 2 is in both stores. The memory record for Q3 must not come over, as the
            // memory after an import is derived from the answers.
            other.record({answer(2), answer(3), answer(4, AnswerMode::Review)}, {memoryOf(3, 99)});
            other.addMock(shared, mockAnswers(shared, 0), {});
            QCOMPARE(other.addMock(onlyThere, mockAnswers(onlyThere, 0), {}), qint64(2));
            other.setFavourite("Q1", true);
            other.setFavourite("Q8", true);
            other.setSettings({{"font", "20"}, {"theme", "dark"}});
            other.addExamResults({examShared, examThere});
            other.setNotes({{QStringLiteral("Q1"), QStringLiteral("那边写的"), 200},
                            noteShared,
                            {QStringLiteral("Q3"), QStringLiteral("只在那边"), 400}});
            other.exportTo(file);
        }
        const ProgressStore::Merged merged = local.importFrom(file, countedAnswers, ImportedAtMs);
        // Answers 3 and 4 are new, and the four of onlyThere, which has no blank: 6 in all. The
        // answers of the shared mock are known already, although the mock's id differs between the
        // stores.
        QCOMPARE(merged.answers, 2 + static_cast<int>(mockAnswers(onlyThere, 0).size()));
        QCOMPARE(merged.mocks, 1);
        QCOMPARE(merged.favourites, 1);
        QCOMPARE(merged.examResults, 1);
        QCOMPARE(local.examResults(), (QList<ExamResultRecord>{examShared, examThere, examHere}));
        // Q1 is joined and Q3 is added. Q2 is the same on both sides and does not count.
        QCOMPARE(merged.notes, 2);
        // The text kept here comes first, then a mark with the imported note's time, 200, then the
        // imported text. The joined note has the later of the two times, 300.
        const QString joined
            = QStringLiteral("这边写的\n\n") + NoteJoin::importedMark(200) + QStringLiteral("\n那边写的");
        QCOMPARE(local.notes(),
                 (QHash<QString, NoteRecord>{{"Q1", {"Q1", joined, 300}},
                                             {"Q2", noteShared},
                                             {"Q3", {"Q3", QStringLiteral("只在那边"), 400}}}));

        // In the order they were started: 500, 1000, 2000. The shared mock is there once, still
        // with the id it has here.
        const QList<MockRecord> mocks = local.mocks();
        QCOMPARE(mocks.size(), 3);
        QCOMPARE(mocks[1].id, sharedHere);
        const MockRecord& added = mocks[2];
        QCOMPARE(added.examClass, QStringLiteral("B"));
        QCOMPARE(added.questions, onlyThere.questions);
        QCOMPARE(added.prediction, onlyThere.prediction);
        // The mock had id 2 in its own file, which is taken here. It must get a new one, and its
        // answers must follow, as the expected list below checks.
        QVERIFY(added.id != 2);
        QList<AnswerRecord> expected{answer(1), answer(2), answer(3), answer(4, AnswerMode::Review)};
        expected += mockAnswers(shared, sharedHere);
        expected += mockAnswers(onlyThere, added.id);
        // Answers come by time, and those with the same time as they were stored. The shared
        // mock's lie at 2000, 3000 and 4000, the imported one's at 3000 to 6000, so at 3000 and
        // 4000 the shared mock's must come first. A stable sort keeps that order.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const AnswerRecord& a, const AnswerRecord& b) { return a.answeredAtMs < b.answeredAtMs; });
        QCOMPARE(local.answers(), expected);
        QCOMPARE(local.favourites(), (QSet<QString>{"Q1", "Q8"}));
        // The font set here wins over the other's, and the other's theme does not come in at all.
        QCOMPARE(local.settings(), (QHash<QString, QString>{{"font", "12"}}));
        // The memory is computed from all answers in the merge's transaction.
        QCOMPARE(local.memory().keys(), QList<QString>{"answers kept"});
        // 11 here: four single answers, three of the shared mock and four of the imported one. The
        // function was thus given the merged answers, not just those of one side.
        QCOMPARE(local.memory().value("answers kept").reviews, expected.size());
        QVERIFY(local.memoryAgrees());

        // The same file once more must change nothing. That includes the joined note, which holds
        // the imported text already and must not have it added again.
        const QString before = contentOf(local);
        const ProgressStore::Merged again = local.importFrom(file, countedAnswers, ImportedAtMs);
        QCOMPARE(again.answers, 0);
        QCOMPARE(again.mocks, 0);
        QCOMPARE(again.favourites, 0);
        QCOMPARE(again.examResults, 0);
        QCOMPARE(again.notes, 0);
        QCOMPARE(contentOf(local), before);
    }

    // An imported note meets the one kept: one holding the other is one
    // note, two that differ are both kept, the imported one marked.
    void importedNoteJoined_data()
    {
        // The columns are the two texts and the text to be stored. "No change" has its own sign
        // because an empty text would not show whether nothing was returned or an empty note was.
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("imported");
        QTest::addColumn<QString>("result"); // "-" for no change
        const QString mark = NoteJoin::importedMark(2000);
        QTest::newRow("none kept") << QString() << QStringLiteral("新") << QStringLiteral("新");
        QTest::newRow("none imported") << QStringLiteral("旧") << QString() << QStringLiteral("-");
        QTest::newRow("the same") << QStringLiteral("同") << QStringLiteral("同") << QStringLiteral("-");
        // The kept text contains the imported one, so there is nothing to add. In the next row it
        // is the other way round, and the longer, imported text takes its place.
        QTest::newRow("kept goes on from it") << QStringLiteral("甲乙") << QStringLiteral("甲") << QStringLiteral("-");
        QTest::newRow("imported goes on from it")
            << QStringLiteral("甲") << QStringLiteral("甲乙") << QStringLiteral("甲乙");
        QTest::newRow("both changed") << QStringLiteral("甲乙") << QStringLiteral("甲丙")
                                      << QStringLiteral("甲乙\n\n") + mark + QStringLiteral("\n甲丙");
        // What a second import of the same file meets: the imported text is already part of the
        // kept note, behind its mark.
        QTest::newRow("joined before") << QStringLiteral("甲乙\n\n") + mark + QStringLiteral("\n甲丙")
                                       << QStringLiteral("甲丙") << QStringLiteral("-");
    }
    void importedNoteJoined()
    {
        QFETCH(QString, kept);
        QFETCH(QString, imported);
        QFETCH(QString, result);
        const NoteRecord keptNote{QStringLiteral("Q1"), kept, 1000};
        // No kept note is passed as a null pointer, not as a note with an empty text. An empty
        // result means that the kept note stays as it is.
        const std::optional<NoteRecord> note
            = NoteJoin::joined(kept.isEmpty() ? nullptr : &keptNote, {QStringLiteral("Q1"), imported, 2000});
        QCOMPARE(note ? note->text : QStringLiteral("-"), result);
        // The later of the two times, 1000 and 2000. In importMergesWithoutDoubles() the kept note
        // is the later one, which covers the other side.
        if (note)
            QCOMPARE(note->changedAtMs, qint64(2000));
    }

    // An import killed while it computes the memory leaves the record as it
    // was: the merge and the memory are one transaction.
    void killedImportChangesNothing()
    {
        const QString file = m_dir->filePath(QStringLiteral("other.db"));
        TestFiles::write(file, exportedStore());
        fillStore(dataFolder(), 20);
        // The function that derives the memory runs in the middle of the import, after the merge
        // and before the end of the transaction. std::_Exit() leaves the process there without
        // running destructors, so nothing gets the chance to roll back or to close the file.
        const std::optional<int> code = TestFiles::exitCodeOfChildProcess([&] {
            ProgressStore store(dataFolder());
            store.open();
            store.importFrom(
                file, [](const QList<AnswerRecord>&) -> DerivedRecord { std::_Exit(3); }, ImportedAtMs);
            return 1;
        });
        if (!code)
            QSKIP("This system cannot kill a child process in the middle of its work");
        // 3 shows that the child ended inside that function. A 1 would mean that the import ran to
        // its end, and the checks below would then prove nothing.
        QCOMPARE(*code, 3);

        QCOMPARE(integrityOf(storePath()), QStringLiteral("ok"));
        ProgressStore store(dataFolder());
        QCOMPARE(store.open(), StoreOpening::Opened);
        // The 20 from before, though the file to import held 300: what was merged but not
        // committed is dropped when the file is next opened.
        QCOMPARE(store.answers().size(), 20);
        QVERIFY(store.memoryAgrees());
    }

    // A record copied with its -wal onto a stick that cannot be written:
    // read whole, the answers only in its -wal too, and nothing made beside it.
    void recordWithItsWalImportedFromAReadOnlyFolder()
    {
        const QString stick = m_dir->filePath(QStringLiteral("stick"));
        QVERIFY(QDir().mkpath(stick));
        fillStore(stick, 200);
        {
            // Adds rows with a raw connection, since closing a store would move them into the main
            // file. keepWalAtClose() has to come before the block ends, where the connection is
            // closed.
            RawDatabase live(stick + QStringLiteral("/progress.db"));
            live.keepWalAtClose();
            // The recursive query counts from 1 to 50 and makes one answer of each number, with
            // the codes W1 to W50, none of which the first 200 answers have.
            live.exec(QStringLiteral(
                "WITH RECURSIVE n(value) AS (SELECT 1 UNION ALL SELECT value + 1 FROM n WHERE value < 50)"
                " INSERT INTO answers(code, answered_at, correct, chosen, duration_ms, mode)"
                " SELECT 'W' || value, value, 1, 'A', 10, 'practice' FROM n"));
        }
        // The -shm is an index SQLite builds from the -wal. It is taken away as if just the other
        // two files had been copied, so the import has to manage without it in a folder where it
        // cannot make one.
        QFile::remove(stick + QStringLiteral("/progress.db-shm"));
        // Makes sure the 50 answers really are still in the -wal; otherwise the test would pass
        // without testing it.
        QVERIFY(QFileInfo(stick + QStringLiteral("/progress.db-wal")).size() > 0);
        const QString copy = stick + QStringLiteral("/progress.db");

        // Anyone may reach the folders; no one may write the stick.
        const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
            | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
        // A temporary folder is open to its owner alone, so another user could not get through it
        // to the two folders inside.
        QVERIFY(QFile::setPermissions(m_dir->path(), open));
        // The child runs as another user and has to create its own store here.
        QVERIFY(QFile::setPermissions(dataFolder(), open | QFileDevice::WriteGroup | QFileDevice::WriteOther));
        for (const QString& name : {copy, copy + QStringLiteral("-wal")})
            QVERIFY(
                QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        // The owner loses the right to write too, so the folder is read-only even when the tests
        // are not run by root.
        QVERIFY(QFile::setPermissions(stick, open & ~QFileDevice::Permissions(QFileDevice::WriteOwner)));
        // Root may write in spite of the rights set above, so the import runs in a child without
        // root's rights. Its exit code is 0 for all 250 answers, 200 from the main file and 50
        // from the -wal, 1 for another number and 2 for an error.
        const std::optional<int> code = TestFiles::exitCodeAsOrdinaryUser([&] {
            ProgressStore store(dataFolder());
            try {
                return store.importFrom(copy, countedAnswers, ImportedAtMs).answers == 250 ? 0 : 1;
            } catch (const IoError& error) {
                std::fprintf(stderr, "%s\n", qPrintable(error.message()));
                return 2;
            }
        });
        // Done before the checks, which may leave the function: the temporary folder could not be
        // emptied while this one is read-only.
        QFile::setPermissions(stick, open);
        if (!code)
            QSKIP("This system has no child processes of another user");
        if (*code == TestFiles::CannotDropRoot)
            QSKIP("The child could not give up root's rights");
        QCOMPARE(*code, 0);
        // Just the two files that were put there: reading must not have left a -shm or anything
        // else.
        QCOMPARE(QDir(stick).entryList(QDir::Files | QDir::Hidden), (QStringList{"progress.db", "progress.db-wal"}));
    }

    // Each row is refused for its own reason, and the last column holds the words that name it.
    // Without them a row could pass because the file was refused for something else.
    void hostileImportRefused_data()
    {
        QTest::addColumn<Hostile>("kind");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("says");

        const QString notOurs = QStringLiteral("不是本程序的进度文件");
        QTest::newRow("not a database") << Hostile::Garbage << QString() << notOurs;
        QTest::newRow("empty file") << Hostile::Empty << QString() << notOurs;
        QTest::newRow("newer version")
            << Hostile::Sql << QStringLiteral("PRAGMA user_version = %1").arg(ProgressStore::SchemaVersion + 1)
            << QStringLiteral("更新版本");
        // A file with all the right tables but version 0 is not taken for one of ours. This is
        // stricter than opening the store's own file, where version 0 without tables is brought up
        // to date.
        QTest::newRow("no version") << Hostile::Sql << "PRAGMA user_version = 0" << notOurs;
        QTest::newRow("table missing") << Hostile::Sql << "DROP TABLE favourites"
                                       << QStringLiteral("缺少表“favourites”");
        QTest::newRow("column missing") << Hostile::Sql << "ALTER TABLE answers DROP COLUMN duration_ms"
                                        << QStringLiteral("缺少列“duration_ms”");
        // The table and column names are right and just the declared type of "position" differs,
        // so the types have to be compared as well as the names.
        QTest::newRow("column of another type")
            << Hostile::Sql
            << "DROP TABLE mock_questions; CREATE TABLE mock_questions(mock_id INTEGER, position TEXT, code TEXT,"
               " chosen TEXT, correct INTEGER, chapter TEXT)"
            << QStringLiteral("“position”的类型是“TEXT”");
        // SQLite computes such a column instead of storing it, so it does not count as the column
        // the import asks for and is reported as missing.
        QTest::newRow("generated column")
            << Hostile::Sql
            << "DROP TABLE favourites; CREATE TABLE favourites(x TEXT, code TEXT GENERATED ALWAYS AS (x || 'y'))"
            << QStringLiteral("缺少列“code”");
        QTest::newRow("exam results' column of another type")
            << Hostile::Sql
            << "DROP TABLE exams; CREATE TABLE exams(exam_class TEXT, exam_day TEXT, score INTEGER, passed INTEGER)"
            << QStringLiteral("“exam_day”的类型是“TEXT”");
        // A trigger or view is SQL that the file brings along and that could run or be evaluated
        // while it is being read. One is enough to refuse the file, even if all tables are right.
        QTest::newRow("trigger") << Hostile::Sql
                                 << "CREATE TRIGGER t AFTER INSERT ON answers BEGIN DELETE FROM answers; END"
                                 << QStringLiteral("触发器或视图“t”");
        QTest::newRow("view") << Hostile::Sql << "CREATE VIEW v AS SELECT * FROM answers"
                              << QStringLiteral("触发器或视图“v”");
        // Must be reported as a view, not as a missing table: the name is there, but what it
        // stands for is not stored rows.
        QTest::newRow("table replaced by a view")
            << Hostile::Sql << "DROP TABLE favourites; CREATE VIEW favourites AS SELECT code FROM answers"
            << QStringLiteral("触发器或视图“favourites”");
    }

    // The file must be refused as a whole with a message that names it and the reason, and the
    // store must be as it was before.
    void hostileImportRefused()
    {
        QFETCH(Hostile, kind);
        QFETCH(QString, sql);
        QFETCH(QString, says);

        const QString file = m_dir->filePath(QStringLiteral("hostile.db"));
        const QByteArray whole = exportedStore();
        if (kind == Hostile::Garbage)
            TestFiles::write(file, QByteArray(3000, 'x'));
        else if (kind == Hostile::Empty)
            TestFiles::write(file, {});
        else
            TestFiles::write(file, whole);
        // A valid export is changed after it was written, so each of these rows differs from a
        // file that would be accepted just by its statements.
        if (kind == Hostile::Sql)
            RawDatabase(file).exec(sql);

        ProgressStore store(dataFolder());
        // Something to lose: this answer must be the only one afterwards, so neither rows from the
        // file nor a clearing of the store goes unnoticed.
        store.record({answer(1)}, {});
        try {
            store.importFrom(file, countedAnswers, ImportedAtMs);
            QFAIL("the file was merged");
        } catch (const IoError& error) {
            QVERIFY2(error.message().startsWith(QStringLiteral("无法导入文件“%1”").arg(QDir::toNativeSeparators(file))),
                     qPrintable(error.message()));
            QVERIFY2(error.message().contains(says), qPrintable(error.message()));
        }
        QCOMPARE(store.answers(), QList<AnswerRecord>{answer(1)});
    }

    // Rows in a file of the right tables whose values a store of ours
    // never holds are left out; good rows beside them come in.
    void importSkipsRowsOfWrongValues_data()
    {
        // The columns are one INSERT and how many answers, mocks and favourites must come in from
        // it. Each bad row differs in one value from the good one of its group, so a skipped row
        // points to that value.
        QTest::addColumn<QString>("insert");
        QTest::addColumn<int>("answers");
        QTest::addColumn<int>("mocks");
        QTest::addColumn<int>("favourites");

        // By position: id 1, then code, time, correctness, choice, duration, mode and mock id. The
        // values are put in as SQL text, so quotes, NULL and x'..' decide the type.
        const QString answerRow = QStringLiteral("INSERT INTO answers VALUES(1, %1, %2, %3, %4, %5, %6, %7)");
        const auto answerWith = [&](const char* code, const char* at, const char* correct, const char* chosen,
                                    const char* duration, const char* mode, const char* mockId) {
            return answerRow.arg(code, at, correct, chosen, duration, mode, mockId);
        };
        QTest::newRow("a good answer") << answerWith("'Q1'", "1000", "1", "'A'", "10", "'practice'", "NULL") << 1 << 0
                                       << 0;
        // The answer itself is good, so it is kept, but the mock it names is not in the file. It
        // comes in as belonging to none, which the end of the test checks.
        QTest::newRow("answer of a missing mock")
            << answerWith("'Q1'", "1000", "1", "'A'", "10", "'exam'", "77") << 1 << 0 << 0;
        QTest::newRow("text in answered_at")
            << answerWith("'Q1'", "'soon'", "1", "'A'", "10", "'practice'", "NULL") << 0 << 0 << 0;
        // An INTEGER column in SQLite still stores 1.5 as a real number and a word as text, so the
        // column's declared type says nothing sure about the value. Each value's own type has to
        // be looked at.
        QTest::newRow("real answered_at")
            << answerWith("'Q1'", "1.5", "1", "'A'", "10", "'practice'", "NULL") << 0 << 0 << 0;
        QTest::newRow("negative answered_at")
            << answerWith("'Q1'", "-5", "1", "'A'", "10", "'practice'", "NULL") << 0 << 0 << 0;
        QTest::newRow("null code") << answerWith("NULL", "1000", "1", "'A'", "10", "'practice'", "NULL") << 0 << 0 << 0;
        QTest::newRow("empty code") << answerWith("''", "1000", "1", "'A'", "10", "'practice'", "NULL") << 0 << 0 << 0;
        QTest::newRow("correct neither 0 nor 1")
            << answerWith("'Q1'", "1000", "7", "'A'", "10", "'practice'", "NULL") << 0 << 0 << 0;
        QTest::newRow("blob chosen") << answerWith("'Q1'", "1000", "1", "x'41'", "10", "'practice'", "NULL") << 0 << 0
                                     << 0;
        QTest::newRow("null chosen") << answerWith("'Q1'", "1000", "1", "NULL", "10", "'practice'", "NULL") << 0 << 0
                                     << 0;
        QTest::newRow("negative duration")
            << answerWith("'Q1'", "1000", "1", "'A'", "-10", "'practice'", "NULL") << 0 << 0 << 0;
        QTest::newRow("mode not in the set")
            << answerWith("'Q1'", "1000", "1", "'A'", "10", "'cheat'", "NULL") << 0 << 0 << 0;
        QTest::newRow("text mock id") << answerWith("'Q1'", "1000", "1", "'A'", "10", "'exam'", "'x'") << 0 << 0 << 0;

        // By position: id 7, class, start, time used, score, total and passed. Class, score and
        // total change from row to row.
        const QString mockRow = QStringLiteral("INSERT INTO mocks VALUES(7, %1, 5000, 60000, %2, %3, 1)");
        QTest::newRow("a good mock") << mockRow.arg("'A'", "28", "30") << 0 << 1 << 0;
        // One capital letter is enough, known or not, so a record from a program with more classes
        // is not lost. "AB" and "a" in the next rows are not of that form.
        QTest::newRow("mock of a class this version does not know") << mockRow.arg("'D'", "28", "30") << 0 << 1 << 0;
        QTest::newRow("mock of no class letter") << mockRow.arg("'AB'", "28", "30") << 0 << 0 << 0;
        QTest::newRow("mock of a small letter") << mockRow.arg("'a'", "28", "30") << 0 << 0 << 0;
        QTest::newRow("mock with null class") << mockRow.arg("NULL", "28", "30") << 0 << 0 << 0;
        QTest::newRow("score above total") << mockRow.arg("'A'", "31", "30") << 0 << 0 << 0;
        // Nine thousand million is a valid integer for SQLite but does not fit the int that holds
        // a total; cut down, it would become some other number.
        QTest::newRow("total beyond int") << mockRow.arg("'A'", "1", "9000000000") << 0 << 0 << 0;

        QTest::newRow("a good favourite") << "INSERT INTO favourites VALUES('Q1')" << 0 << 0 << 1;
        QTest::newRow("blob favourite") << "INSERT INTO favourites VALUES(x'5131')" << 0 << 0 << 0;
        QTest::newRow("null favourite") << "INSERT INTO favourites VALUES(NULL)" << 0 << 0 << 0;
    }

    // One row is put into an otherwise empty file, and the numbers reported and the numbers stored
    // must both be the expected ones.
    void importSkipsRowsOfWrongValues()
    {
        QFETCH(QString, insert);
        QFETCH(int, answers);
        QFETCH(int, mocks);
        QFETCH(int, favourites);

        // Our tables' names, columns and types, without the constraints
        // that keep such rows out of a store of ours.
        const QString file = m_dir->filePath(QStringLiteral("lax.db"));
        {
            RawDatabase lax(file);
            // Version 1 has neither the columns for predictions nor the later tables, so this also
            // shows that a file with just these tables is accepted. The table definitions have no
            // checks, so SQLite takes any of the rows.
            lax.exec("CREATE TABLE answers(id INTEGER, code TEXT, answered_at INTEGER, correct INTEGER, chosen TEXT,"
                     " duration_ms INTEGER, mode TEXT, mock_id INTEGER);"
                     "CREATE TABLE mocks(id INTEGER, exam_class TEXT, started_at INTEGER, used_ms INTEGER,"
                     " score INTEGER, total INTEGER, passed INTEGER);"
                     "CREATE TABLE mock_questions(mock_id INTEGER, position INTEGER, code TEXT, chosen TEXT,"
                     " correct INTEGER, chapter TEXT);"
                     "CREATE TABLE favourites(code TEXT);"
                     "PRAGMA user_version = 1");
            lax.exec(insert);
        }

        ProgressStore store(dataFolder());
        const ProgressStore::Merged merged = store.importFrom(file, countedAnswers, ImportedAtMs);
        QCOMPARE(merged.answers, answers);
        QCOMPARE(merged.mocks, mocks);
        QCOMPARE(merged.favourites, favourites);
        QCOMPARE(store.answers().size(), answers);
        QCOMPARE(store.mocks().size(), mocks);
        QCOMPARE(store.favourites().size(), favourites);
        // No row here has an answer together with its mock, so none may keep a mock id; the 77 of
        // the missing mock has to become 0.
        for (const AnswerRecord& record : store.answers())
            QCOMPARE(record.mockId, 0);
    }

    // Two things are judged apart: the prediction and, within it, the expected score. A bad
    // prediction drops both, a bad expected score drops only itself.
    void importTakesPredictionsOfOurs_data()
    {
        QTest::addColumn<QString>("columns"); // the mocks table's, after passed
        QTest::addColumn<QString>("values");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<bool>("expectationTaken");
        // The mocks table as it was when predictions were kept without an expected score; the next
        // one adds the three columns for it.
        const QString before = QStringLiteral(", predicted_pass REAL, likely_low INTEGER, likely_high INTEGER");
        const QString ours
            = before + QStringLiteral(", expected_mean REAL, expected_variance REAL, expected_slope REAL");
        QTest::newRow("a prediction") << ours << "0.4, 20, 34, 27.5, 7.25, 4.5" << true << true;
        // The limits themselves are allowed: a chance of exactly 1 and an upper end of 40 on the
        // paper of 40 questions.
        QTest::newRow("a sure pass") << ours << "1, 30, 40, 39.5, 0.5, 0.25" << true << true;
        QTest::newRow("none") << ours << "NULL, NULL, NULL, NULL, NULL, NULL" << false << false;
        QTest::newRow("chance above 1") << ours << "1.5, 20, 34, 27.5, 7.25, 4.5" << false << false;
        QTest::newRow("chance as text") << ours << "'half', 20, 34, 27.5, 7.25, 4.5" << false << false;
        QTest::newRow("interval the wrong way round") << ours << "0.4, 34, 20, 27.5, 7.25, 4.5" << false << false;
        // 41 is one more than the 40 questions of the paper, which is why the paper's total is
        // needed to judge the prediction.
        QTest::newRow("interval beyond the paper") << ours << "0.4, 20, 41, 27.5, 7.25, 4.5" << false << false;
        // From here on chance and interval are good and the fault lies in the last three values,
        // so the prediction stays and comes in without them.
        QTest::newRow("no expected score") << ours << "0.4, 20, 34, NULL, NULL, NULL" << true << false;
        QTest::newRow("expected beyond the paper") << ours << "0.4, 20, 34, 41, 7.25, 4.5" << true << false;
        QTest::newRow("negative variance") << ours << "0.4, 20, 34, 27.5, -1, 4.5" << true << false;
        QTest::newRow("slope as text") << ours << "0.4, 20, 34, 27.5, 7.25, 'steep'" << true << false;
        // These columns go with the present version number in the test, so what counts is whether
        // the columns are there, not the version alone.
        QTest::newRow("a file that kept predictions alone") << before << "0.4, 20, 34" << true << false;
        QTest::newRow("a file of the version before") << QString() << QString() << false << false;
    }
    // The pass chance and the expected score kept with a mock come along with
    // it when they are ones a store of ours keeps; else the mock comes without
    // them.
    void importTakesPredictionsOfOurs()
    {
        QFETCH(QString, columns);
        QFETCH(QString, values);
        QFETCH(bool, taken);
        QFETCH(bool, expectationTaken);
        const QString file = m_dir->filePath(QStringLiteral("lax.db"));
        {
            RawDatabase lax(file);
            // The extra columns go where %1 stands. Without any, the file says it is of version 2,
            // which had none of them.
            lax.exec(
                QStringLiteral("CREATE TABLE answers(id INTEGER, code TEXT, answered_at INTEGER, correct INTEGER,"
                               " chosen TEXT, duration_ms INTEGER, mode TEXT, mock_id INTEGER);"
                               "CREATE TABLE mocks(id INTEGER, exam_class TEXT, started_at INTEGER, used_ms INTEGER,"
                               " score INTEGER, total INTEGER, passed INTEGER%1);"
                               "CREATE TABLE mock_questions(mock_id INTEGER, position INTEGER, code TEXT,"
                               " chosen TEXT, correct INTEGER, chapter TEXT);"
                               "CREATE TABLE favourites(code TEXT);"
                               "PRAGMA user_version = %2")
                    .arg(columns)
                    .arg(columns.isEmpty() ? 2 : ProgressStore::SchemaVersion));
            // The same good mock in each row, 28 of 40, with the row's values after it. If its
            // prediction is refused, the mock must still be counted and keep its score.
            lax.exec(QStringLiteral("INSERT INTO mocks VALUES(7, 'A', 5000, 60000, 28, 40, 0%1)")
                         .arg(values.isEmpty() ? QString() : QStringLiteral(", ") + values));
        }
        ProgressStore store(dataFolder());
        QCOMPARE(store.importFrom(file, countedAnswers, ImportedAtMs).mocks, 1);
        const QList<MockRecord> mocks = store.mocks();
        QCOMPARE(mocks.size(), 1);
        QCOMPARE(mocks[0].score, 28);
        QCOMPARE(mocks[0].prediction.has_value(), taken);
        if (taken) {
            // The expected numbers are read from the same text that went into the SQL, in the
            // order chance, low, high, mean, variance, slope, so a row's values stand in one
            // place.
            const QStringList parts = values.split(QStringLiteral(", "));
            QCOMPARE(mocks[0].prediction->passChance, parts[0].toDouble());
            QCOMPARE(mocks[0].prediction->likelyLow, parts[1].toInt());
            QCOMPARE(mocks[0].prediction->likelyHigh, parts[2].toInt());
            QCOMPARE(mocks[0].prediction->expected.has_value(), expectationTaken);
            if (expectationTaken) {
                const PaperExpectation expected{parts[3].toDouble(), parts[4].toDouble(), parts[5].toDouble()};
                QCOMPARE(mocks[0].prediction->expected, expected);
            }
        }
    }

    // A record of the version before the exams' results comes in whole,
    // with none of them.
    void versionFourFileImported()
    {
        // The counterpart of versionFourFileUpgraded(): there the older file is the store's own
        // and is upgraded, here it is read for an import.
        const QString file = m_dir->filePath(QStringLiteral("older.db"));
        TestFiles::write(file, exportedStore());
        RawDatabase(file).exec(QStringLiteral("DROP TABLE exams; PRAGMA user_version = 4"));
        ProgressStore store(dataFolder());
        // A result already kept here must stay, although the imported file has no table for
        // results at all.
        store.addExamResults({examOf("B", 2460000, 45, true)});
        const ProgressStore::Merged merged = store.importFrom(file, countedAnswers, ImportedAtMs);
        QCOMPARE(merged.answers, 300);
        QCOMPARE(merged.examResults, 0);
        QCOMPARE(store.answers().size(), 300);
        QCOMPARE(store.examResults(), QList<ExamResultRecord>{examOf("B", 2460000, 45, true)});
    }

    // Each row gives the four values of one result: class, day, score and passed. A missing score
    // is allowed, a score of the wrong type or below 0 is not.
    void importSkipsExamResultsOfWrongValues_data()
    {
        QTest::addColumn<QString>("values");
        QTest::addColumn<bool>("taken");
        QTest::newRow("a score") << "'B', 2460000, 50, 1" << true;
        QTest::newRow("no score") << "'B', 2460000, NULL, 0" << true;
        QTest::newRow("a class this version does not know") << "'D', 2460000, 50, 1" << true;
        QTest::newRow("no class letter") << "'BB', 2460000, 50, 1" << false;
        QTest::newRow("null class") << "NULL, 2460000, 50, 1" << false;
        QTest::newRow("day as text") << "'B', '2026-05-12', 50, 1" << false;
        // Days are Julian day numbers: 1721426 is 1 January of the year 1 and 5373484 the last day
        // of 9999. This row and the next lie one day outside that range.
        QTest::newRow("day before the year 1") << "'B', 1721425, 50, 1" << false;
        QTest::newRow("day after 9999") << "'B', 5373485, 50, 1" << false;
        QTest::newRow("negative score") << "'B', 2460000, -1, 0" << false;
        QTest::newRow("score as text") << "'B', 2460000, 'fifty', 1" << false;
        QTest::newRow("passed neither 0 nor 1") << "'B', 2460000, 50, 2" << false;
    }

    // A result a store of ours never holds is left out; the rest comes in.
    void importSkipsExamResultsOfWrongValues()
    {
        QFETCH(QString, values);
        QFETCH(bool, taken);
        const QString file = m_dir->filePath(QStringLiteral("lax.db"));
        {
            RawDatabase lax(file);
            lax.exec("CREATE TABLE answers(id INTEGER, code TEXT, answered_at INTEGER, correct INTEGER, chosen TEXT,"
                     " duration_ms INTEGER, mode TEXT, mock_id INTEGER);"
                     "CREATE TABLE mocks(id INTEGER, exam_class TEXT, started_at INTEGER, used_ms INTEGER,"
                     " score INTEGER, total INTEGER, passed INTEGER);"
                     "CREATE TABLE mock_questions(mock_id INTEGER, position INTEGER, code TEXT, chosen TEXT,"
                     " correct INTEGER, chapter TEXT);"
                     "CREATE TABLE favourites(code TEXT);"
                     "CREATE TABLE exams(exam_class TEXT, exam_day INTEGER, score INTEGER, passed INTEGER);"
                     "PRAGMA user_version = 5");
            // The second result is good in every row. It must come in whatever the first one is,
            // which shows that a bad row is left out by itself and does not end the import.
            lax.exec(QStringLiteral("INSERT INTO exams VALUES(%1); INSERT INTO exams VALUES('A', 2460001, 30, 1)")
                         .arg(values));
        }
        ProgressStore store(dataFolder());
        QCOMPARE(store.importFrom(file, countedAnswers, ImportedAtMs).examResults, taken ? 2 : 1);
        QCOMPARE(store.examResults().size(), taken ? 2 : 1);
        // Its day is one after that of the row under test, so it is the last in the list whether
        // or not the other was taken.
        QCOMPARE(store.examResults().constLast(), examOf("A", 2460001, 30, true));
    }

    // A program killed at any moment of its writes keeps every answer that
    // record() had stored, in a whole file.
    void killedProgramKeepsRecordedAnswers_data()
    {
        QTest::addColumn<int>("killAfter");

        // Fixed seeds give the same numbers on every run, so a failing row can be repeated; the
        // row's name has both the seed and the number. The upper bound is not included, so the
        // child is killed after 1 to 399 answers.
        for (const quint32 seed : {11u, 23u, 47u, 90u}) {
            const int killAfter = QRandomGenerator(seed).bounded(1, 400);
            QTest::addRow("seed %u: after %d answers", seed, killAfter) << killAfter;
        }
    }

    void killedProgramKeepsRecordedAnswers()
    {
#ifdef Q_OS_WIN
        QSKIP("Windows kills no process the way SIGKILL does");
#endif
        QFETCH(int, killAfter);

        QProcess recorder;
        // Starts this same program again; main() sees "--record" and runs the recorder in place of
        // the tests, on the data folder of this test.
        recorder.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--record"), dataFolder()});
        QVERIFY(recorder.waitForStarted(ChildTimeoutMs));
        // Codes and not plain numbers, so the set can be compared directly with the codes read
        // from the store.
        QSet<QString> printed;
        QByteArray pending;
        // Goes on until enough answers are confirmed. A burst of output can bring more than
        // killAfter before the loop ends, so all later checks use what was printed and not
        // killAfter.
        while (printed.size() < killAfter) {
            if (!recorder.canReadLine())
                QVERIFY2(recorder.waitForReadyRead(ChildTimeoutMs), qPrintable(recorder.readAllStandardError()));
            // Takes whole lines only. The start of a line whose rest has not arrived would be read
            // as a wrong, shorter number.
            while (recorder.canReadLine())
                printed.insert(QStringLiteral("Q") + QString::fromLatin1(recorder.readLine().trimmed()));
        }
        // SIGKILL on Unix, which the child cannot catch: it gets no chance to finish a write,
        // close the file or clear up.
        recorder.kill();
        QVERIFY(recorder.waitForFinished(ChildTimeoutMs));
        // The child must have ended by the kill. Had it stopped by itself, for instance after a
        // failed write, the test would not show what it is meant to.
        QCOMPARE(recorder.exitStatus(), QProcess::CrashExit);
        // What it printed after the last read.
        while (recorder.canReadLine())
            printed.insert(QStringLiteral("Q") + QString::fromLatin1(recorder.readLine().trimmed()));

        ProgressStore store(dataFolder());
        // Opened, not RenamedAside: what the kill left behind, the -wal included, is a sound
        // record and must not be taken for a broken file.
        QCOMPARE(store.open(), StoreOpening::Opened);
        const QStringList stored = codesOf(store.answers());
        const QSet<QString> storedSet(stored.cbegin(), stored.cend());
        // A set drops repeats, so equal sizes mean that no answer was stored twice.
        QCOMPARE(storedSet.size(), stored.size());
        QVERIFY2(storedSet.contains(printed),
                 qPrintable(QStringLiteral("%1 printed, %2 stored").arg(printed.size()).arg(stored.size())));
        // At most one answer more than was printed: the child may be killed after record()
        // returned and before its index reached the pipe. A larger gap would mean that the output
        // lags behind the writes and the test checks less than it should.
        QVERIFY(stored.size() <= printed.size() + 1);
        QCOMPARE(integrityOf(storePath()), QStringLiteral("ok"));
    }
};

// Written out instead of a Qt Test macro because the program has two jobs: running the tests, and
// being the recorder that one of the tests starts and kills.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Decided before Qt Test sees the arguments, as it would not know this one. The application
    // object is made first for both jobs; the tests need it to find the path of the program they
    // start again.
    if (argc == 3 && qstrcmp(argv[1], "--record") == 0)
        return runRecorder(QString::fromLocal8Bit(argv[2]));
    ProgressStoreTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_progressstore.moc"
