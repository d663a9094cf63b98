/*
 * Tests how practice answers become a study record: which submissions count, how the review
 * schedule follows from them, and how the record survives restarts, locks, damage, imports and
 * corrected question banks. Each test gets a new temporary folder and a settable clock, writes a
 * bank as data.txt, and drives a PracticeSession or a LearningMemory over that folder. Results are
 * then read back twice, from the live object and from a ProgressStore opened on progress.db, so
 * that what is in memory and what is on disk are checked apart. Restarts are played by ending one
 * object's scope before the next is made on the same folder. Where the schedule matters,
 * LearningMemory::replay() over the stored answers gives the value to compare with.
 */
#include "ExamTestBanks.h"
#include "TestFiles.h"
#include "bank/Bank.h"
#include "bank/BankSearch.h"
#include "practice/LearningMemory.h"
#include "practice/PracticeSession.h"
#include "practice/ProgressStore.h"
#include "practice/StudyDay.h"
#include "practice/StudyList.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

// QFETCH and addColumn pass values through QVariant, which needs the enum known to Qt's type
// system; the two declarations further down do the same for the enums of the unnamed namespace and
// so have to follow them.
Q_DECLARE_METATYPE(StudyMode)

namespace {

// The arguments have to be plain Latin-1 text; fields of LayoutQuestion not set here keep the
// values it is made with.
LayoutQuestion question(const char* code, const char* key, const char* section)
{
    LayoutQuestion question;
    question.code = QString::fromLatin1(code);
    question.key = QString::fromLatin1(key);
    question.section = QString::fromLatin1(section);
    return question;
}

// 2026-12-16 10:00 local time.
qint64 morning(int daysLater = 0)
{
    // The shift is made on the date and not by adding 24 hours, so the result is 10:00 local time
    // even across a change of the clocks. Being after 04:00, morning(n) lies on the study day of
    // its own calendar date.
    return QDateTime(QDate(2026, 12, 16).addDays(daysLater), QTime(10, 0)).toMSecsSinceEpoch();
}

// Chapters 1, 2 and 10; M questions have several right answers.
QByteArray chapterBank()
{
    // The order matters: chapter 10 stands in the file before chapter 2, so a list sorted by
    // number can be told from one in file order, and 2.1.2 follows 2.3.1, so lists in bank order
    // can be told from lists sorted by section.
    return layoutBank({
        question("S1", "A", "1.1.1"),
        question("M2", "AC", "1.2.1"),
        question("S3", "B", "10.1.1"),
        question("S4", "C", "2.1.1"),
        question("M5", "BD", "2.3.1"),
        question("S6", "D", "2.1.2"),
    });
}

// List entries carry the bank's code line, "[I]S1" for example; dropping the first three
// characters leaves "S1". Entries have to begin with that tag.
QStringList codesOf(const QList<QByteArray>& entries)
{
    QStringList codes;
    for (const QByteArray& entry : entries)
        codes.append(QString::fromUtf8(entry.mid(3)));
    return codes;
}

// The slot that holds answer `answer` (0 for "[A]").
int slotOf(const PracticeSession& session, int answer)
{
    // The session shuffles the answers over the slots, so a test names an answer by its place in
    // the bank and finds the slot here. The slot is only good for the question now on show.
    for (int i = 0; i < 4; ++i) {
        if (session.answerSlots()[i].answer == answer)
            return i;
    }
    return -1;
}

// Marks the answers without submitting them; the caller still has to call commit(). Numbers count
// from 0 in the bank's order, so {2, 0} ticks "[C]" and then "[A]", wherever the shuffle has put
// them.
void choose(PracticeSession& session, const QList<int>& answers)
{
    for (int answer : answers) {
        if (session.isMultipleAnswer())
            session.setSlotTicked(slotOf(session, answer), true);
        else
            session.selectSlot(slotOf(session, answer));
    }
}

// Opens a store of its own on the folder, so the answers come from the file and not from what the
// object under test holds in memory. Answers still waiting to be written are therefore missing
// from the result.
QList<AnswerRecord> storedAnswers(const QString& dataFolder)
{
    ProgressStore store(dataFolder);
    store.open();
    return store.answers();
}

// Runs `sql` on the database at `path` as another program would.
void execSql(const QString& path, const QString& sql)
{
    // sqlite3_open creates a missing file, which the test with a first-version record relies on to
    // build its database from nothing. sqlite3_exec runs the statements one after another and
    // stops at the first that fails.
    sqlite3* db = nullptr;
    const bool opened = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK;
    char* message = nullptr;
    const bool ran = opened && sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK;
    // The text is copied into a std::string before the message is freed and the database closed,
    // since both pointers are dead after that. When opening failed there is no message from
    // sqlite3_exec, and the handle is asked instead, if there is one.
    const std::string text = message ? message : (db ? sqlite3_errmsg(db) : "no database");
    // Freeing null does nothing, so the case without a message needs no test; the same holds for
    // closing a null handle.
    sqlite3_free(message);
    sqlite3_close(db);
    // Thrown after the clean-up, so that a failing statement leaves no open handle behind that
    // could lock the file for the rest of the run.
    if (!ran)
        throw std::runtime_error(text + " in " + sql.toStdString());
}

// The first value the query `sql` gives on the database at `path`.
qint64 firstNumber(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    // Stays -1 when the file cannot be opened, the query does not compile or it gives no row, so
    // callers can check one number for all of these.
    qint64 value = -1;
    // Opened read-only, so a wrong path gives -1 and does not leave a new empty database there.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int64(statement, 0);
    // The statement has to be finalized first: sqlite3_close refuses to close a database that
    // still has one. Both calls accept null, which covers the early failures.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

// `count` answers to questions S1 … S5, an hour apart from `fromMs` on, as SQL values.
QString answerRows(qint64 fromMs, int count)
{
    // Codes go round every five rows and every third row is wrong: i = 0 gives S1 wrong, i = 1
    // gives S2 right, i = 6 gives S2 wrong one day's quarter after the start. With 300 rows each
    // code gets 60 answers over 299 hours, about twelve and a half days.
    QStringList rows;
    for (int i = 0; i < count; ++i) {
        rows.append(QStringLiteral("('S%1', %2, %3, 'A', 1000, 'practice')")
                        .arg(i % 5 + 1)
                        .arg(fromMs + qint64(i) * 3600 * 1000)
                        .arg(i % 3 == 0 ? 0 : 1));
    }
    return rows.join(u',');
}

// `bank` with `from` replaced by `to`, which must be in it.
QByteArray revised(QByteArray bank, const char* from, const char* to)
{
    // Replacing a text that is not there would quietly give the unchanged bank, and a test of a
    // correction would then run on no correction; the throw makes that visible.
    if (!bank.contains(from))
        throw std::runtime_error(std::string("no ") + from + " in the bank");
    // Replaces each occurrence, so the patterns below name S1 and reach to the line's end to hit
    // that question alone. The bank came by value, so the caller's copy is untouched.
    return bank.replace(from, to);
}

// How a corrected bank differs from chapterBank(), for its question S1.
enum class Revision { None, Text, Answer, Key, AnswersReordered, SavedAsGbk, Section };

QByteArray revisedBank(Revision revision)
{
    const QByteArray bank = chapterBank();
    switch (revision) {
    case Revision::None:
        return bank;
    case Revision::Text:
        return revised(bank, "[Q]问S1\n", "[Q]问S1（已更正）\n");
    case Revision::Answer:
        // B is not the right answer of S1, whose key is A: a rewording of a wrong answer is a
        // change to the question too.
        return revised(bank, "[B]乙S1\n", "[B]乙S1千赫\n");
    case Revision::Key:
        // The pattern runs from the code line to the key line, which ties the change to S1
        // whatever keys the other questions have.
        return revised(bank, "[I]S1\n[Q]问S1\n[T]A\n", "[I]S1\n[Q]问S1\n[T]B\n");
    case Revision::AnswersReordered:
        // The same answers, the right one second, and the key following it.
        return revised(bank, "[T]A\n[A]甲S1\n[B]乙S1\n", "[T]B\n[A]乙S1\n[B]甲S1\n");
    case Revision::SavedAsGbk: {
        // The bank's only non-ASCII characters, by their GBK bytes (an
        // encoder of GBK is not on every platform Qt runs on).
        QByteArray gbk = bank;
        // Each character shrinks from three bytes to two, 问 from E9 97 AE to CE CA for instance.
        // The ASCII tags, codes and keys are the same bytes in both encodings and need no change.
        for (const auto& [utf8, inGbk] :
             {std::pair{"问", "\xce\xca"}, std::pair{"甲", "\xbc\xd7"}, std::pair{"乙", "\xd2\xd2"},
              std::pair{"丙", "\xb1\xfb"}, std::pair{"丁", "\xb6\xa1"}})
            gbk.replace(utf8, inGbk);
        return gbk;
    }
    case Revision::Section:
        // Moves S1 to the section M2 has, still within chapter 1; text, answers and key stay as
        // they were.
        return revised(bank, "[P]1.1.1\n[I]S1\n", "[P]1.2.1\n[I]S1\n");
    }
    // Every enumerator returns above; this line gives the function a value on the path after the
    // switch.
    return bank;
}

// The ways a record on disk can lag behind its answers, each built by SQL in
// memoryBehindItsAnswersComputedAgain().
enum class Behind {
    // One answer recorded in the usual way, then 300 more rows put into the answers table that the
    // schedule has never seen.
    AnswersWithoutSchedule,
    // A database made by hand in the layout with user_version 1, its one memory row at odds with
    // its 300 answers.
    RecordOfTheFirstVersion,
    // A present-day record taken back to user_version 2 by dropping tables and columns, including
    // the three columns for a mock's predicted result.
    CalibrationOfTheSecondVersion,
    // As the one above, but with user_version 3 and those three columns of the mocks left in
    // place.
    CalibrationOfTheThirdVersion
};

} // namespace

Q_DECLARE_METATYPE(Behind)
Q_DECLARE_METATYPE(Revision)

class LearningTest : public QObject
{
    Q_OBJECT

private:
    // Replaced by init() before each test. QTemporaryDir removes its folder when destroyed, so no
    // bank or record passes from one test to the next.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The time all objects under test are told, in milliseconds since 1970. It moves only when a
    // test sets it, so durations and due days come out the same in each run.
    qint64 m_now = 0;

    QString dataFolder() const { return m_dir->path(); }
    // Tests damage, lock or alter the record through this path, so it has to be the file that
    // ProgressStore uses in the data folder.
    QString storePath() const { return m_dir->filePath(QStringLiteral("progress.db")); }
    // Overwrites the bank in place, as an edit by another program would. A running session takes
    // notice through readImportedBank(), a new one through startUp().
    void writeBank(const QByteArray& bank) { TestFiles::write(m_dir->filePath(QStringLiteral("data.txt")), bank); }
    LearningMemory::Clock clock()
    {
        // Reads m_now at each call and does not copy it, so moving the clock reaches sessions and
        // memories already made. The captured test object outlives them.
        return [this] { return m_now; };
    }
    std::unique_ptr<PracticeSession> startedSession()
    {
        // The fixed seed keeps the shuffling repeatable. A bank has to be written before this call
        // if the session is to have questions, since startUp() reads it.
        auto session = std::make_unique<PracticeSession>(dataFolder(), AnswerShuffler(20261216), clock());
        session->startUp();
        return session;
    }
    void goTo(PracticeSession& session, const QString& code)
    {
        // Goes back towards the first question, then forward, so the code is found on either side
        // of the current one. The limit of 20 steps ends the search in lists that lack it. When
        // the code is already on show no step is taken, and so no new showing begins.
        for (int i = 0; i < 20 && session.questionCodeText() != code && session.currentNumber() > 1; ++i)
            session.stepQuestion(false);
        for (int i = 0; i < 20 && session.questionCodeText() != code; ++i)
            session.stepQuestion(true);
        // A failing QCOMPARE returns from this helper only, not from the test that called it; the
        // test is still marked as failed.
        QCOMPARE(session.questionCodeText(), code);
    }

private Q_SLOTS:
    // Qt Test calls this before each test function, and again before each row of a data-driven
    // one, so rows cannot affect each other.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // The test before may have left the clock days or a year away.
        m_now = morning();
    }

    // A setting reads as kept when it is a value of its kind within its
    // range, as the nearest in range when a number is outside it, and as its
    // default otherwise; each name is kept once.
    void settingsReadWithinTheirKinds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kept"); // nothing kept when null
        QTest::addColumn<QVariant>("read");
        const QString textSize = QLatin1String(Settings::TextSize.name);
        const QString retention = QLatin1String(Settings::Retention.name);
        const QString showRight = QLatin1String(Settings::ShowRight.name);
        const QString code = QLatin1String(Settings::PlaceCode.name);
        QTest::newRow("number") << textSize << "175" << QVariant(175);
        QTest::newRow("number above its range") << textSize << "999" << QVariant(200);
        // Text size runs from 100 to 200 here with 100 as default, so this row gives 100 as the
        // nearest value in range, and the next one gives 100 as the default.
        QTest::newRow("number below its range") << textSize << "-5" << QVariant(100);
        QTest::newRow("no number") << textSize << "large" << QVariant(100);
        QTest::newRow("number not kept") << textSize << QString() << QVariant(100);
        QTest::newRow("fraction") << retention << "0.85" << QVariant(0.85);
        QTest::newRow("fraction above its range") << retention << "2" << QVariant(0.97);
        // The text "nan" is one that Qt's number parsing can take as a number, and no comparison
        // with a range would hold for it; it has to end at the default of 0.90, not at an end of
        // the range.
        QTest::newRow("no fraction") << retention << "nan" << QVariant(0.90);
        QTest::newRow("flag set") << showRight << "1" << QVariant(true);
        QTest::newRow("flag cleared") << showRight << "0" << QVariant(false);
        QTest::newRow("no flag") << showRight << "yes" << QVariant(false);
        QTest::newRow("text") << code << "S12" << QVariant(QStringLiteral("S12"));
        QTest::newRow("text not kept") << code << QString() << QVariant(QString());
    }
    void settingsReadWithinTheirKinds()
    {
        QFETCH(QString, name);
        QFETCH(QString, kept);
        QFETCH(QVariant, read);
        Settings::Stored stored;
        // A null string stands for a name that was never stored, which is not the same as a name
        // stored with an empty text.
        if (!kept.isNull())
            stored.insert(name, kept);
        QVariant value;
        // The settings have values of different types, so the one to read is picked by name; the
        // number is brought to int, the type of the expected column.
        if (name == QLatin1String(Settings::TextSize.name))
            value = int(Settings::read(stored, Settings::TextSize));
        else if (name == QLatin1String(Settings::Retention.name))
            value = Settings::read(stored, Settings::Retention);
        else if (name == QLatin1String(Settings::ShowRight.name))
            value = Settings::read(stored, Settings::ShowRight);
        else
            value = Settings::read(stored, Settings::PlaceCode);
        QCOMPARE(value, read);

        // A set drops repeats, so its size equals that of the array only when no two settings
        // share a name. Two that did would overwrite each other in the store.
        QSet<QString> names;
        for (const char* each : Settings::AllNames)
            names.insert(QString::fromLatin1(each));
        QCOMPARE(qsizetype(names.size()), qsizetype(Settings::AllNames.size()));
    }

    void dayStartsAtFourInTheMorning_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<int>("dayOffset");
        QTest::newRow("00:00 belongs to the evening before") << QTime(0, 0) << -1;
        // The last second of the old day, to pin the boundary between 03:59:59 and 04:00.
        QTest::newRow("03:59") << QTime(3, 59, 59) << -1;
        QTest::newRow("04:00 starts the day") << QTime(4, 0) << 0;
        QTest::newRow("23:59") << QTime(23, 59) << 0;
    }
    void dayStartsAtFourInTheMorning()
    {
        QFETCH(QTime, time);
        QFETCH(int, dayOffset);
        const QDate date(2026, 12, 16);
        // A study day is counted as a Julian day number. 16 December 2026 is day 2461391, so 04:00
        // has to give 2461391 and 03:59:59 still 2461390.
        QCOMPARE(StudyDay::of(QDateTime(date, time).toMSecsSinceEpoch()), date.toJulianDay() + dayOffset);
    }

    // The chapter is the first part of the section. Sorted as text, "10" would come before "2";
    // here the order has to be 1, 2, 10, though the file holds chapter 10 before chapter 2.
    void chaptersByTheirNumbers()
    {
        writeBank(chapterBank());
        const QList<Chapter> chapters = chaptersOf(*TestFiles::bankIn(dataFolder()));
        QCOMPARE(chapters.size(), 3);
        QCOMPARE(chapters[0].name, QStringLiteral("1"));
        QCOMPARE(chapters[0].questions, 2);
        QCOMPARE(chapters[1].name, QStringLiteral("2"));
        QCOMPARE(chapters[1].questions, 3);
        QCOMPARE(chapters[2].name, QStringLiteral("10"));
        QCOMPARE(chapters[2].questions, 1);
    }

    void listOfEachMode_data()
    {
        QTest::addColumn<StudyMode>("mode");
        QTest::addColumn<QString>("chapter");
        QTest::addColumn<QStringList>("expected");
        const QStringList all{"S1", "M2", "S3", "S4", "M5", "S6"};
        QTest::newRow("sequential") << StudyMode::Sequential << QString() << all;
        QTest::newRow("chapter 2") << StudyMode::Chapter << QStringLiteral("2") << QStringList{"S4", "M5", "S6"};
        QTest::newRow("chapter 10") << StudyMode::Chapter << QStringLiteral("10") << QStringList{"S3"};
        // An unknown chapter gives an empty list and no error.
        QTest::newRow("no such chapter") << StudyMode::Chapter << QStringLiteral("7") << QStringList{};
        QTest::newRow("multiple answers") << StudyMode::Multiple << QString() << QStringList{"M2", "M5"};
        QTest::newRow("favourites in bank order") << StudyMode::Favourites << QString() << QStringList{"M2", "S6"};
        QTest::newRow("noted in bank order") << StudyMode::Noted << QString() << QStringList{"S1", "M5"};
    }
    void listOfEachMode()
    {
        QFETCH(StudyMode, mode);
        QFETCH(QString, chapter);
        QFETCH(QStringList, expected);
        writeBank(chapterBank());
        StudyContext context;
        context.chapter = chapter;
        // Given out of bank order and with a code the bank lacks: the list has to follow the bank,
        // M2 before S6, and to leave "gone" out. The notes below are set up alike.
        context.favourites = {QStringLiteral("S6"), QStringLiteral("M2"), QStringLiteral("gone")};
        context.noted = {QStringLiteral("M5"), QStringLiteral("gone"), QStringLiteral("S1")};
        // studyList() takes a generator in each mode; the modes tested here have one fixed result,
        // whatever it yields.
        std::mt19937_64 random(1);
        QCOMPARE(codesOf(studyList(*TestFiles::bankIn(dataFolder()), mode, context, random)), expected);
    }

    void randomListHoldsEveryQuestionOnce()
    {
        writeBank(chapterBank());
        std::mt19937_64 random(7);
        const std::shared_ptr<const Bank> bank = TestFiles::bankIn(dataFolder());
        QStringList codes = codesOf(studyList(*bank, StudyMode::Random, {}, random));
        const QStringList again = codesOf(studyList(*bank, StudyMode::Random, {}, random));
        const QStringList fileOrder{"S1", "M2", "S3", "S4", "M5", "S6"};
        // A fair shuffle of six questions gives the file's order once in 720 times, so one draw
        // could fail by chance on some library's shuffle. Two draws both in file order come once
        // in 518,400.
        QVERIFY(codes != fileOrder || again != fileOrder);
        // Sorted, the order no longer matters and the comparison shows that nothing is missing or
        // doubled. As text, M sorts before S.
        codes.sort();
        QCOMPARE(codes, (QStringList{"M2", "M5", "S1", "S3", "S4", "S6"}));
    }

    // Due ones first, the least likely to be recalled first, then new ones in
    // bank order up to what is left of the day's allowance.
    void reviewList_data()
    {
        QTest::addColumn<int>("newPerDay");
        QTest::addColumn<int>("newToday");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("two new allowed") << 2 << 0 << QStringList{"S4", "S1", "S3", "M5"};
        QTest::newRow("one used already") << 2 << 1 << QStringList{"S4", "S1", "S3"};
        // More new questions were seen than the allowance permits, 2 - 5 being negative: that has
        // to mean none left, and the due ones still come.
        QTest::newRow("allowance used up") << 2 << 5 << QStringList{"S4", "S1"};
        QTest::newRow("none a day") << 0 << 0 << QStringList{"S4", "S1"};
    }
    void reviewList()
    {
        QFETCH(int, newPerDay);
        QFETCH(int, newToday);
        QFETCH(QStringList, expected);
        writeBank(chapterBank());
        StudyContext context;
        context.today = 100;
        context.newPerDay = newPerDay;
        context.newToday = newToday;
        // With today at 100, S1 (due 100) and S4 (due 90) are due, M2 (101) and S6 (130) are not.
        // S4 with a chance of 0.60 comes before S1 with 0.85. S3 and M5 have no entry and so are
        // new; with an allowance of two both follow, with one left only S3.
        context.recall = {
            {QStringLiteral("S1"), Recall{true, 100, 0.85}},
            {QStringLiteral("M2"), Recall{true, 101, 0.95}}, // due tomorrow
            {QStringLiteral("S4"), Recall{true, 90, 0.60}},
            {QStringLiteral("S6"), Recall{true, 130, 0.99}},
        };
        std::mt19937_64 random(1);
        QCOMPARE(codesOf(studyList(*TestFiles::bankIn(dataFolder()), StudyMode::Review, context, random)), expected);
    }

    // The first "提交" with something chosen counts; a second one, an empty
    // one, the same question shown again at the end of the list and the
    // memorise mode do not. Nothing is written before the first answer.
    void whatCountsAsAnAnswer()
    {
        // Three questions with one right answer each, S1 to S3, where answer 0, "[A]", is the
        // right one.
        writeBank(layoutBank(3, 0));
        auto session = startedSession();
        // Merely starting has to leave no file behind.
        QVERIFY(!QFile::exists(storePath()));
        QCOMPARE(session->questionCodeText(), QStringLiteral("S1"));
        // The time between the showing and the submission becomes the duration of the first
        // answer, checked as 4000 below. The clock then stands still, so the later answers share
        // one time and their order cannot come from it.
        m_now += 4000;
        choose(*session, {0});
        session->commit();
        session->commit();
        session->stepQuestion(true); // S2: nothing chosen, then a wrong answer
        session->commit();
        choose(*session, {2});
        session->commit();
        session->stepQuestion(true); // S3, answered, then shown again at the end
        choose(*session, {0});
        session->commit();
        // Stepping forward at the end of the list shows S3 once more. This is not a new showing,
        // so the wrong answer submitted next is not counted.
        session->stepQuestion(true);
        QCOMPARE(session->questionCodeText(), QStringLiteral("S3"));
        choose(*session, {1});
        session->commit();
        session->stepQuestion(false); // S2 again: a new showing
        // Turned on and off within one showing of S2: the submission in between is ignored and
        // does not use up the showing, so the next one counts.
        session->setMemorises(true);
        choose(*session, {0});
        session->commit();
        session->setMemorises(false);
        choose(*session, {0});
        session->commit();

        const QList<AnswerRecord> answers = storedAnswers(dataFolder());
        // What counts is S1 right, S2 wrong, S3 right and S2 right. The repeated, empty, re-shown
        // and memorised submissions have left nothing.
        QCOMPARE(answers.size(), 4);
        QCOMPARE(answers[0].code, QStringLiteral("S1"));
        QVERIFY(answers[0].correct);
        QCOMPARE(answers[0].chosen, QStringLiteral("A"));
        QCOMPARE(answers[0].durationMs, 4000);
        QCOMPARE(answers[0].mode, AnswerMode::Practice);
        QCOMPARE(answers[1].code, QStringLiteral("S2"));
        QVERIFY(!answers[1].correct);
        QCOMPARE(answers[1].chosen, QStringLiteral("C"));
        QCOMPARE(answers[2].code, QStringLiteral("S3"));
        QCOMPARE(answers[3].code, QStringLiteral("S2"));
        QVERIFY(answers[3].correct);
        // The first S2 answer was wrong and the second right, which makes two reviews and one
        // lapse.
        QCOMPARE(session->learningMemory().memory().value(QStringLiteral("S2")).reviews, 2);
        QCOMPARE(session->learningMemory().memory().value(QStringLiteral("S2")).lapses, 1);
        // The line says 3 of 3 questions practised, 75% right and 0 due today: three of four
        // counted answers were right, and S2 counts once among the questions practised.
        QCOMPARE(session->progressLine(), QStringLiteral("已练 3 / 3 题 · 正确率 75% · 今日到期 0 题"));
    }

    void multipleAnswersAreStoredAsTheBanksLetters()
    {
        writeBank(layoutBank(0, 2));
        auto session = startedSession();
        // Ticked C first and A second; the stored letters have to come in the bank's order, "AC",
        // and not in the order of ticking.
        choose(*session, {2, 0});
        session->commit();
        session->stepQuestion(true);
        // A part of the right answers is a wrong answer, and what was chosen is kept as it was.
        choose(*session, {0});
        session->commit();
        const QList<AnswerRecord> answers = storedAnswers(dataFolder());
        QCOMPARE(answers.size(), 2);
        QCOMPARE(answers[0].chosen, QStringLiteral("AC"));
        QVERIFY(answers[0].correct);
        QCOMPARE(answers[1].chosen, QStringLiteral("A"));
        QVERIFY(!answers[1].correct);
    }

    void startWithoutStoreIsAsBefore()
    {
        writeBank(layoutBank(3, 0));
        auto session = startedSession();
        QCOMPARE(session->mode(), StudyMode::Sequential);
        QCOMPARE(session->currentNumber(), 1);
        // With no answers there is no rate to give, so the line shows a dash and not 0%.
        QCOMPARE(session->progressLine(), QStringLiteral("已练 0 / 3 题 · 正确率 — · 今日到期 0 题"));
        QVERIFY(session->takeStoreNotice().isEmpty());
        QVERIFY(!QFile::exists(storePath()));
    }

    // The mode, chapter and question of the last step come back at the next start.
    void resumesWhereItStopped()
    {
        writeBank(chapterBank());
        {
            // The inner block ends the first session before the second starts, so the second can
            // know the place only from the record.
            auto session = startedSession();
            session->setMode(StudyMode::Chapter);
            session->setChapter(QStringLiteral("2"));
            QCOMPARE(session->questionCodeText(), QStringLiteral("S4"));
            session->stepQuestion(true);
            QCOMPARE(session->questionCodeText(), QStringLiteral("M5"));
        }
        auto session = startedSession();
        QCOMPARE(session->mode(), StudyMode::Chapter);
        QCOMPARE(session->chapter(), QStringLiteral("2"));
        QCOMPARE(session->questionCodeText(), QStringLiteral("M5"));
        // Chapter 2 holds S4, M5 and S6, so M5 is number 2 there, while in the whole bank it would
        // be number 5.
        QCOMPARE(session->currentNumber(), 2);
    }

    // A code the new bank lacks resumes at the number it had, or the last one.
    void resumesNearAQuestionNoLongerInTheBank_data()
    {
        QTest::addColumn<QStringList>("newBank");
        QTest::addColumn<QString>("expected");
        // S3 stood at number 3 of S1 to S4. A bank without it gives the third question, here S9;
        // one with two questions gives its last, S2.
        QTest::newRow("same number") << QStringList{"S1", "S2", "S9", "S4"} << QStringLiteral("S9");
        QTest::newRow("list shorter") << QStringList{"S1", "S2"} << QStringLiteral("S2");
        // The code is looked for before the number: S3 is now the first question and is found
        // there.
        QTest::newRow("moved") << QStringList{"S3", "S1"} << QStringLiteral("S3");
    }
    void resumesNearAQuestionNoLongerInTheBank()
    {
        QFETCH(QStringList, newBank);
        QFETCH(QString, expected);
        writeBank(layoutBank(4, 0));
        {
            auto session = startedSession();
            goTo(*session, QStringLiteral("S3"));
        }
        // The new bank is made of questions alike but for their codes, so that the code and the
        // place are what decides.
        QList<LayoutQuestion> questions;
        for (const QString& code : newBank)
            questions.append(question(qPrintable(code), "A", "1.1.1"));
        writeBank(layoutBank(questions));
        auto session = startedSession();
        QCOMPARE(session->questionCodeText(), expected);
    }

    void favouritesAreKeptAndListed()
    {
        writeBank(chapterBank());
        {
            auto session = startedSession();
            session->setMode(StudyMode::Favourites);
            // An empty list is a state of its own: the question's place shows a message, that
            // there are no favourites, and nothing can be submitted.
            QVERIFY(session->isListEmpty());
            QCOMPARE(session->questionText(), QStringLiteral("没有收藏的题目"));
            QVERIFY(!session->canSubmit());
            session->setMode(StudyMode::Sequential);
            goTo(*session, QStringLiteral("S4"));
            session->toggleFavourite();
            QVERIFY(session->isFavourite());
            goTo(*session, QStringLiteral("S6"));
            session->toggleFavourite();
            // A search hit makes M2 the question on show, so the two toggles that follow act on M2
            // and cancel each other.
            session->showSearchHit("[I]M2");
            session->toggleFavourite();
            session->toggleFavourite(); // and off again
            QVERIFY(!session->isFavourite());
        }
        auto session = startedSession();
        session->setMode(StudyMode::Favourites);
        // After a restart the favourites come from the record. S4 and S6 remain, M2 does not, and
        // the first of them is on show.
        QCOMPARE(codesOf(session->allList()), (QStringList{"S4", "S6"}));
        QVERIFY(session->isFavourite());
    }

    // A mode change keeps the hard list; while it is practised the change waits.
    void modeChangeKeepsTheHardList()
    {
        writeBank(chapterBank());
        auto session = startedSession();
        // Answer 1 is wrong for S1, whose key is A, and a wrong answer puts the question on the
        // hard list.
        choose(*session, {1});
        session->commit();
        QCOMPARE(session->hardList().size(), 1);
        session->setPractisesHardList(true);
        // The new mode is reported at once, but the list still holds the six questions of the old
        // one until the hard list is left; then it becomes M2 and M5.
        session->setMode(StudyMode::Multiple);
        QCOMPARE(session->mode(), StudyMode::Multiple);
        QCOMPARE(session->allList().size(), 6);
        QCOMPARE(session->hardList().size(), 1);
        QCOMPARE(session->questionCodeText(), QStringLiteral("S1"));
        session->setPractisesHardList(false);
        QCOMPARE(codesOf(session->allList()), (QStringList{"M2", "M5"}));
        QCOMPARE(session->hardList().size(), 1);
        // Starting the practice over keeps the mode but empties the hard list.
        session->practise();
        QCOMPARE(session->mode(), StudyMode::Multiple);
        QCOMPARE(session->hardList().size(), 0);
    }

    void memoriseShowsTheRightAnswers()
    {
        writeBank(layoutBank(0, 1));
        auto session = startedSession();
        session->setMemorises(true);
        // Nothing has been chosen or submitted, so the green comes from the mode alone. The loop
        // checks each slot by what it holds, which works for any shuffle.
        for (const AnswerSlot& slot : session->answerSlots())
            QCOMPARE(slot.colour, slot.holdsRightAnswer ? SlotColour::Green : SlotColour::WindowText);
        QVERIFY(!session->canSubmit());
        session->setMemorises(false);
        for (const AnswerSlot& slot : session->answerSlots())
            QCOMPARE(slot.colour, SlotColour::WindowText);
    }

    void rightAnswersAfterAWrongOne_data()
    {
        QTest::addColumn<bool>("showRight");
        QTest::newRow("off") << false;
        QTest::newRow("on") << true;
    }
    void rightAnswersAfterAWrongOne()
    {
        QFETCH(bool, showRight);
        writeBank(layoutBank(1, 0));
        {
            // Set in one session and read by the next, so each row also checks that the setting is
            // written, the off value included.
            auto session = startedSession();
            session->setShowsRightAfterWrong(showRight);
        }
        auto session = startedSession();
        QCOMPARE(session->showsRightAfterWrong(), showRight);
        choose(*session, {3});
        session->commit();
        // The chosen wrong answer, D, turns red in both cases; the right one, A, turns green only
        // with the setting on.
        QCOMPARE(session->answerSlots()[slotOf(*session, 3)].colour, SlotColour::Red);
        QCOMPARE(session->answerSlots()[slotOf(*session, 0)].colour,
                 showRight ? SlotColour::Green : SlotColour::WindowText);
    }

    // In the review a wrong answer comes again after 3 to 5 other questions.
    void reviewBringsAWrongAnswerBack()
    {
        writeBank(layoutBank(10, 0));
        auto session = startedSession();
        session->setMode(StudyMode::Review);
        // With no answers yet, all ten questions are new and fit within the allowance for a day as
        // it stands by default.
        QCOMPARE(session->allList().size(), 10);
        choose(*session, {1});
        session->commit();
        const QList<QByteArray> list = session->allList();
        QCOMPARE(list.size(), 11);
        const qsizetype again = list.lastIndexOf(QByteArray("[I]S1"));
        // S1 is at place 0. With three other questions in between it comes again at place 4, with
        // five at place 6. The list grows by one, as the question is added and not moved.
        QVERIFY2(again >= 4 && again <= 6, QByteArray::number(again).constData());
        QCOMPARE(storedAnswers(dataFolder()).constFirst().mode, AnswerMode::Review);
    }

    // A day later the question answered wrong is due; the one answered right
    // is not; the new ones follow within the day's allowance, which counts
    // the new ones answered today.
    void reviewOfTheNextDay()
    {
        writeBank(layoutBank(6, 0));
        {
            auto session = startedSession();
            // Set before the mode, so that the review list built by setMode() already keeps to
            // three new questions.
            session->learningMemory().setNewPerDay(3);
            session->setMode(StudyMode::Review);
            QCOMPARE(codesOf(session->allList()), (QStringList{"S1", "S2", "S3"}));
            // S1 right, S2 wrong; S3 is left unanswered and stays new. Two of the three new
            // questions of the day are used.
            choose(*session, {0});
            session->commit();
            session->stepQuestion(true);
            choose(*session, {1});
            session->commit();
            QCOMPARE(session->learningMemory().newToday(), 2);
        }
        // The next study day, so the count of new questions starts again from none.
        m_now = morning(1);
        auto session = startedSession();
        QCOMPARE(session->mode(), StudyMode::Review);
        // S2 is due and comes first, then three new ones, S3 to S5. S1, answered right, is not due
        // yet, and S6 is beyond the allowance.
        QCOMPARE(codesOf(session->allList()), (QStringList{"S2", "S3", "S4", "S5"}));
        // Two of six questions practised, 50% right and one due today.
        QCOMPARE(session->progressLine(), QStringLiteral("已练 2 / 6 题 · 正确率 50% · 今日到期 1 题"));
    }

    void emptyListsSaySo_data()
    {
        QTest::addColumn<StudyMode>("mode");
        QTest::addColumn<QString>("text");
        QTest::newRow("multiple") << StudyMode::Multiple << QStringLiteral("题库中没有多选题");
        QTest::newRow("favourites") << StudyMode::Favourites << QStringLiteral("没有收藏的题目");
        QTest::newRow("noted") << StudyMode::Noted << QStringLiteral("还没有写笔记的题目");
        QTest::newRow("review") << StudyMode::Review << QStringLiteral("今天没有到期的题目，可以学习新题");
    }
    void emptyListsSaySo()
    {
        QFETCH(StudyMode, mode);
        QFETCH(QString, text);
        writeBank(layoutBank(2, 0));
        auto session = startedSession();
        // With an allowance, the review would offer the two new questions and not be empty. The
        // other modes are empty because the bank has no question with several answers and nothing
        // is marked or noted.
        session->learningMemory().setNewPerDay(0);
        session->setMode(mode);
        QVERIFY(session->isListEmpty());
        QCOMPARE(session->questionText(), text);
        QVERIFY(!session->canSubmit());
        QVERIFY(!session->isFavourite());
        // An empty list must not leave the answers of the question before it in the slots.
        for (const AnswerSlot& slot : session->answerSlots())
            QVERIFY(slot.text.isEmpty());
    }

    // The notes are searched too, and a hit found in its note says so ("*").
    void searchFindsCodesAndText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("code, other case") << QStringLiteral("m5") << QStringList{"M5"};
        QTest::newRow("question text, and its note") << QStringLiteral("问S3") << QStringList{"S3*"};
        QTest::newRow("answer text") << QStringLiteral("丁S6") << QStringList{"S6"};
        // S3 is starred although its code matches too: its note holds an "S" as well. M2 and M5
        // have no "S" in code, text or note.
        QTest::newRow("part of many codes") << QStringLiteral("S") << QStringList{"S1", "S3*", "S4", "S6"};
        // Blank input finds nothing, though an empty text is contained in any other.
        QTest::newRow("blank") << QStringLiteral("  ") << QStringList{};
        QTest::newRow("nothing") << QStringLiteral("无此题") << QStringList{};
        // The blanks around the word are ignored, and case is too, in what is typed and in the
        // notes: "Ohm" and "OHM" both match. The hits come in bank order, not in that of the
        // notes.
        QTest::newRow("a note, other case") << QStringLiteral(" ohm ") << QStringList{"M2*", "S4*"};
        QTest::newRow("a note of a question not in the bank") << QStringLiteral("旧题") << QStringList{};
    }
    void searchFindsCodesAndText()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        writeBank(chapterBank());
        const BankSearch search(TestFiles::bankIn(dataFolder()));
        // X9 has a note but is not in the bank; its note can match, yet there is no question to
        // show for it.
        const QHash<QString, QString> notes{{QStringLiteral("S4"), QStringLiteral("单位是 Ohm")},
                                            {QStringLiteral("M2"), QStringLiteral("OHM 与电阻")},
                                            {QStringLiteral("S3"), QStringLiteral("和问S3一样")},
                                            {QStringLiteral("X9"), QStringLiteral("旧题的笔记")}};
        QStringList codes;
        for (const BankSearch::Hit& hit : search.find(typed, BankSearch::notesHolding(typed, notes)).hits)
            codes.append(hit.code + (hit.inNote ? QStringLiteral("*") : QString()));
        QCOMPARE(codes, expected);
    }

    // A note is kept as typed and read back at the next start; an empty
    // one is no note. One that cannot be written yet waits with the answers.
    void notesKeptAndWaiting()
    {
        writeBank(chapterBank());
        {
            auto session = startedSession();
            LearningMemory& memory = session->learningMemory();
            memory.setNote(QStringLiteral("S3"), QStringLiteral("先看单位\n再算"));
            memory.setNote(QStringLiteral("S4"), QStringLiteral("删掉的"));
            // Writing an empty note over S4's removes it, so that after the restart S3's note is
            // the only one left.
            memory.setNote(QStringLiteral("S4"), QString());
            QCOMPARE(memory.waitingAnswers(), 0);
        }
        auto session = startedSession();
        LearningMemory& memory = session->learningMemory();
        // The line break within the note has to survive the way through the file.
        QCOMPARE(memory.notes(), (QHash<QString, QString>{{QStringLiteral("S3"), QStringLiteral("先看单位\n再算")}}));
        session->setMode(StudyMode::Noted);
        QCOMPARE(codesOf(session->allList()), QStringList{"S3"});

        {
            // While the lock is held the write fails, but the note is readable at once and counted
            // among what waits. The block's end releases the lock, which the retry after it
            // depends on.
            const TestFiles::WriteLock lock(storePath(), 1500);
            memory.setNote(QStringLiteral("S6"), QStringLiteral("锁着时写的"));
            QCOMPARE(memory.waitingAnswers(), 1);
            QCOMPARE(memory.note(QStringLiteral("S6")), QStringLiteral("锁着时写的"));
            memory.takeNotice();
        }
        QVERIFY(memory.retryWaiting());
        ProgressStore store(dataFolder());
        store.open();
        QCOMPARE(store.notes().value(QStringLiteral("S6")).text, QStringLiteral("锁着时写的"));
        // The note keeps the time it was typed. The clock has not moved in this test, so that is
        // also the time now.
        QCOMPARE(store.notes().value(QStringLiteral("S6")).changedAtMs, m_now);
    }

    void searchGivesTheFirstHitsAndHowManyMore()
    {
        writeBank(layoutBank(250, 0));
        const BankSearch search(TestFiles::bankIn(dataFolder()));
        const BankSearch::Result result = search.find(QStringLiteral("问"));
        // Each question's text holds the character searched for. The hits stop at 200, in bank
        // order, and the other 50 are given only as a number.
        QCOMPARE(result.hits.size(), 200);
        QCOMPARE(result.more, 50);
        QCOMPARE(result.hits.constLast().code, QStringLiteral("S200"));
        QCOMPARE(result.hits.constFirst().question, QStringLiteral("问S1"));
    }

    // A hit is shown in the list on show when it is there, else in the bank's order.
    void searchHitIsShown()
    {
        writeBank(chapterBank());
        auto session = startedSession();
        session->setMode(StudyMode::Multiple);
        // The Multiple list is M2, M5, so M5 is shown as its number 2 and the mode stays.
        session->showSearchHit("[I]M5");
        QCOMPARE(session->mode(), StudyMode::Multiple);
        QCOMPARE(session->currentNumber(), 2);
        // S4 has one right answer and is not in that list, so the session goes over to the bank's
        // order, where it is number 4.
        session->showSearchHit("[I]S4");
        QCOMPARE(session->mode(), StudyMode::Sequential);
        QCOMPARE(session->questionCodeText(), QStringLiteral("S4"));
        QCOMPARE(session->currentNumber(), 4);
    }

    // The memory computed again from all answers, as an import does, is the
    // memory the answers built one by one, the calibration's sums too.
    void replayGivesTheMemoryOfTheAnswers()
    {
        LearningMemory memory(dataFolder(), clock());
        memory.open();
        // Chosen to hold awkward times: two answers to A on one day, one at 03:00 that still
        // belongs to the study day before, long gaps, and two questions answered at the same
        // moment.
        const struct
        {
            int day;
            int hour;
            const char* code;
            bool correct;
        } answers[] = {{0, 10, "A", true}, {0, 11, "A", false}, {1, 3, "A", true},   {2, 10, "B", false},
                       {3, 9, "A", true},  {9, 20, "B", true},  {30, 8, "A", false}, {30, 8, "C", true}};
        for (const auto& answer : answers) {
            m_now = QDateTime(QDate(2026, 12, 16).addDays(answer.day), QTime(answer.hour, 0)).toMSecsSinceEpoch();
            memory.recordAnswer(QString::fromLatin1(answer.code), answer.correct, QStringLiteral("A"), 1000,
                                AnswerMode::Practice);
        }
        // Replayed from the file with the same rate and time. If recording and replaying ever
        // treated an answer differently, an import or a rebuild would change the schedule without
        // any new answer.
        const LearningMemory::Replayed replayed
            = LearningMemory::replay(storedAnswers(dataFolder()), memory.retention(), m_now);
        QCOMPARE(replayed.memory, memory.memory());
        // A is answered on days 0, 0, 1, 3 and 30, of which the second and the last are wrong.
        QCOMPARE(replayed.memory.value(QStringLiteral("A")).reviews, 5);
        QCOMPARE(replayed.memory.value(QStringLiteral("A")).lapses, 2);
        // Two empty calibrations would be equal too; this makes the comparison that follows mean
        // something.
        QVERIFY(!replayed.calibration.isEmpty());
        QVERIFY(replayed.calibration == memory.calibration());
    }

    // A memory that does not agree with the answers kept is computed again
    // from them all at the start: the answers of an import killed before its
    // schedule was computed, or a record of the version before, which kept
    // nothing of what the progress page needs.
    void memoryBehindItsAnswersComputedAgain_data()
    {
        QTest::addColumn<Behind>("behind");
        QTest::newRow("answers without their schedule") << Behind::AnswersWithoutSchedule;
        QTest::newRow("record of the first version") << Behind::RecordOfTheFirstVersion;
        // Its memory agrees with its answers, but its calibration counted
        // every answer alike, in coarser spans of time.
        QTest::newRow("calibration of the second version") << Behind::CalibrationOfTheSecondVersion;
        // Its calibration did not tell answers after a wrong one apart.
        QTest::newRow("calibration of the third version") << Behind::CalibrationOfTheThirdVersion;
    }
    void memoryBehindItsAnswersComputedAgain()
    {
        QFETCH(Behind, behind);
        writeBank(chapterBank());
        if (behind == Behind::AnswersWithoutSchedule) {
            LearningMemory memory(dataFolder(), clock());
            memory.open();
            // Recording one answer first creates the database with its present tables, into which
            // the rows can then be inserted. The 300 rows run from 30 days back to about 17 days
            // back, so all lie before now.
            memory.recordAnswer(QStringLiteral("S1"), true, QStringLiteral("A"), 10, AnswerMode::Practice);
            execSql(storePath(),
                    QStringLiteral("INSERT INTO answers(code, answered_at, correct, chosen, duration_ms,"
                                   " mode) VALUES ")
                        + answerRows(morning(-30), 300));
        } else if (behind == Behind::CalibrationOfTheSecondVersion || behind == Behind::CalibrationOfTheThirdVersion) {
            {
                const auto session = startedSession();
                // The clock goes back so that the 40 hourly answers lie in the past, and forward
                // again after them. The session ends with the block, before its file is altered.
                m_now = morning(-30);
                for (int i = 0; i < 40; ++i) {
                    session->learningMemory().recordAnswer(QStringLiteral("S%1").arg(i % 5 + 1), i % 3 != 0,
                                                           QStringLiteral("A"), 10, AnswerMode::Practice);
                    m_now += 3600 * 1000;
                }
                m_now = morning();
            }
            const bool second = behind == Behind::CalibrationOfTheSecondVersion;
            // Takes the tables back to the older layout and puts a single row into the
            // calibration. That the start computes anew shows in the calibration being equal to
            // the replayed one afterwards.
            execSql(storePath(),
                    QStringLiteral("DROP TABLE questions;"
                                   "ALTER TABLE answers DROP COLUMN version;"
                                   "DROP TABLE notes;"
                                   "DROP TABLE exams;"
                                   "ALTER TABLE mocks DROP COLUMN expected_mean;"
                                   "ALTER TABLE mocks DROP COLUMN expected_variance;"
                                   "ALTER TABLE mocks DROP COLUMN expected_slope;"
                                   "ALTER TABLE memory DROP COLUMN last_correct;"
                                   "DELETE FROM calibration;"
                                   "INSERT INTO calibration VALUES(19, 5, 40, 10, 38);")
                        + (second ? QStringLiteral("ALTER TABLE mocks DROP COLUMN predicted_pass;"
                                                   "ALTER TABLE mocks DROP COLUMN likely_low;"
                                                   "ALTER TABLE mocks DROP COLUMN likely_high;"
                                                   "PRAGMA user_version = 2")
                                  : QStringLiteral("PRAGMA user_version = 3")));
        } else {
            // There is no file yet; it is built here as a whole. The memory row claims one review
            // of S1 while the answers hold 60, so memory and answers plainly disagree.
            execSql(
                storePath(),
                QStringLiteral("CREATE TABLE answers(id INTEGER PRIMARY KEY, code TEXT NOT NULL, answered_at INTEGER"
                               " NOT NULL, correct INTEGER NOT NULL, chosen TEXT NOT NULL, duration_ms INTEGER NOT"
                               " NULL, mode TEXT NOT NULL, mock_id INTEGER, UNIQUE(code, answered_at, mode, chosen));"
                               "CREATE INDEX answers_code ON answers(code);"
                               "CREATE TABLE memory(code TEXT PRIMARY KEY, stability REAL, difficulty REAL,"
                               " last_day INTEGER, due_day INTEGER, reviews INTEGER, lapses INTEGER);"
                               "CREATE TABLE favourites(code TEXT PRIMARY KEY);"
                               "CREATE TABLE mocks(id INTEGER PRIMARY KEY, exam_class TEXT, started_at INTEGER,"
                               " used_ms INTEGER, score INTEGER, total INTEGER, passed INTEGER,"
                               " UNIQUE(exam_class, started_at));"
                               "CREATE TABLE mock_questions(mock_id INTEGER REFERENCES mocks(id), position INTEGER,"
                               " code TEXT, chosen TEXT, correct INTEGER, chapter TEXT,"
                               " PRIMARY KEY(mock_id, position));"
                               "CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT);"
                               "PRAGMA user_version = 1;"
                               "INSERT INTO memory VALUES('S1', 3.0, 5.0, 1, 9, 1, 0);"
                               "INSERT INTO answers(code, answered_at, correct, chosen, duration_ms, mode) VALUES ")
                    + answerRows(morning(-30), 300));
        }

        auto session = startedSession();
        const LearningMemory& memory = session->learningMemory();
        // The last argument holds the codes of the bank's questions with several right answers. It
        // has to match what the session knows from the bank, or the two calibrations would not be
        // compared on equal terms.
        const LearningMemory::Replayed replayed = LearningMemory::replay(
            storedAnswers(dataFolder()), memory.retention(), m_now, {QStringLiteral("M2"), QStringLiteral("M5")});
        QCOMPARE(memory.memory(), replayed.memory);
        QVERIFY(memory.calibration() == replayed.calibration);
        // The answers are to S1 to S5, and each counts once, on first sight. S2 and S5 are not in
        // this bank and count all the same.
        QCOMPARE(memory.firstSight().answers, 5);
        ProgressStore store(dataFolder());
        store.open();
        // The repair has to be written as well, or each later start would compute it again.
        QVERIFY(store.memoryAgrees());
        QCOMPARE(store.memory(), replayed.memory);
    }

    // An answer dated after now counts, for the schedule, as given now: a
    // clock put right after answers given a year ahead, and an imported
    // record dated in the year 3000, leave no question never due.
    void answersFromTheFutureCountAsGivenNow_data()
    {
        QTest::addColumn<bool>("imported");
        QTest::newRow("clock put right") << false;
        QTest::newRow("record of the year 3000 imported") << true;
    }
    void answersFromTheFutureCountAsGivenNow()
    {
        QFETCH(bool, imported);
        const qint64 yearAhead = QDateTime(QDate(2027, 12, 16), QTime(10, 0)).toMSecsSinceEpoch();
        const qint64 year3000 = QDateTime(QDate(3000, 1, 1), QTime(10, 0)).toMSecsSinceEpoch();
        std::optional<ProgressStore::Merged> merged;
        if (imported) {
            QTemporaryDir other;
            {
                LearningMemory theirs(other.path(), clock());
                theirs.open();
                // An ordinary answer given now, beside the ten of the year 3000. It also creates
                // the database the rows go into.
                theirs.recordAnswer(QStringLiteral("S0"), true, QStringLiteral("A"), 10, AnswerMode::Practice);
            }
            execSql(other.filePath(QStringLiteral("progress.db")),
                    QStringLiteral("INSERT INTO answers(code, answered_at, correct, chosen, duration_ms, mode) VALUES ")
                        + answerRows(year3000, 10));
            LearningMemory memory(dataFolder(), clock());
            memory.open();
            merged = memory.importFrom(other.filePath(QStringLiteral("progress.db")));
        } else {
            // The five answers are recorded with the clock a year ahead; then it is put right,
            // which leaves them dated after now.
            m_now = yearAhead;
            LearningMemory memory(dataFolder(), clock());
            memory.open();
            for (int i = 1; i <= 5; ++i)
                memory.recordAnswer(QStringLiteral("S%1").arg(i), false, QStringLiteral("B"), 10, AnswerMode::Practice);
            m_now = morning();
        }

        LearningMemory memory(dataFolder(), clock());
        memory.open();
        // Opening alone is not enough here: this call lets the memory be computed again when it
        // does not agree with the answers, as a session's start would.
        memory.rebuildIfNeeded();
        for (int i = 1; i <= 5; ++i) {
            const MemoryRecord record = memory.memory().value(QStringLiteral("S%1").arg(i));
            // Counted as given today, the answers make the question due again within a week. Taken
            // at their dates, the due days would lie a year or centuries ahead.
            QCOMPARE(record.lastDay, memory.today());
            QVERIFY2(record.dueDay <= memory.today() + 7, qPrintable(QString::number(record.dueDay - memory.today())));
        }
        if (imported) {
            // Eleven are taken in, ten of them flagged as dated in the future; the answer to S0 is
            // not.
            QCOMPARE(merged->answers, 11);
            QCOMPARE(merged->futureAnswers, 10);
            // The record keeps the times it was given.
            QCOMPARE(storedAnswers(dataFolder()).constLast().answeredAtMs, year3000 + 9 * 3600 * 1000);
        }
    }

    // A new rate of recall moves every due date at once, as a computation
    // from all answers with that rate would, and the file keeps them.
    void newRetentionReschedulesAtOnce()
    {
        LearningMemory memory(dataFolder(), clock());
        memory.open();
        for (int day = 0; day < 12; ++day) {
            m_now = morning(day);
            for (int i = 1; i <= 30; ++i) {
                // Each question comes up every fourth day, so three times in the twelve days;
                // question 1 on days 3, 7 and 11, for instance. An answer is wrong when the
                // question's number or the day is a multiple of 5, which gives a mix of strong and
                // weak memories.
                if ((i + day) % 4 == 0)
                    memory.recordAnswer(QStringLiteral("S%1").arg(i), (i * day) % 5 != 0, QStringLiteral("A"), 10,
                                        AnswerMode::Review);
            }
        }
        m_now = morning(20);
        QList<QString> codes;
        for (int i = 1; i <= 30; ++i)
            codes.append(QStringLiteral("S%1").arg(i));
        // Counted with the rate still at its default of 0.90, for comparison with the first new
        // rate.
        qsizetype due = memory.totals(codes).due;
        // Up, far down, and back to the default, so that both directions are covered and each
        // change starts from dates the one before has moved.
        for (const double rate : {0.97, 0.80, 0.90}) {
            const quint64 revision = memory.revision();
            memory.setRetention(rate);
            QVERIFY(memory.revision() != revision);
            const LearningMemory::Replayed replayed = LearningMemory::replay(storedAnswers(dataFolder()), rate, m_now);
            QCOMPARE(memory.memory(), replayed.memory);
            const qsizetype dueNow = memory.totals(codes).due;
            // A higher rate means asking earlier, so more questions have to be due at 0.97 than at
            // 0.90. This shows that the dates did move; the equality with the replay alone would
            // also hold if the rate had no effect.
            if (rate == 0.97)
                QVERIFY2(dueNow > due, qPrintable(QStringLiteral("%1 due, %2 before").arg(dueNow).arg(due)));
            due = dueNow;
            // Opened anew for each rate, so that the memory compared is the one just written.
            ProgressStore store(dataFolder());
            store.open();
            QCOMPARE(store.memory(), replayed.memory);
        }
    }

    // Weights fitted to the candidate: the schedule runs on them at once, and
    // the memory, in the window and in the file, is what they make of every
    // answer.
    void fittedWeightsRescheduleAtOnce()
    {
        LearningMemory memory(dataFolder(), clock());
        memory.open();
        for (int day = 0; day < 12; ++day) {
            m_now = morning(day);
            for (int i = 1; i <= 30; ++i) {
                if ((i + day) % 3 == 0)
                    memory.recordAnswer(QStringLiteral("S%1").arg(i), (i * day) % 4 != 0, QStringLiteral("A"), 10,
                                        AnswerMode::Review);
            }
        }
        m_now = morning(20);
        // Starts from the default weights and changes two of the 21, enough to give other results
        // from the same answers.
        std::array<double, 21> forgetful = Fsrs::DefaultWeights;
        forgetful[8] = 1.0;
        forgetful[20] = 0.6;
        const quint64 revision = memory.revision();
        memory.setModelWeights(forgetful);
        QVERIFY(memory.revision() != revision);
        QCOMPARE(memory.model().weights(), forgetful);
        const QList<AnswerRecord> answers = storedAnswers(dataFolder());
        // Replays the same stored answers under a given model, so that the two results below
        // differ by the weights alone.
        const auto ofModel = [&](const Fsrs::Model& model) {
            return LearningMemory::replay(answers, memory.retention(), m_now, {}, model).memory;
        };
        QCOMPARE(memory.memory(), ofModel(Fsrs::Model(forgetful)));
        // Guards the test itself: were the result the same with the default weights, the equality
        // above would prove nothing.
        QVERIFY(memory.memory() != ofModel(Fsrs::Model()));
        ProgressStore store(dataFolder());
        store.open();
        QCOMPARE(store.memory(), memory.memory());
    }

    // Another program's lock on the record: an answer does not wait for it
    // beyond a moment, but waits in memory, and is written once it is gone.
    void lockedRecordKeepsTheAnswerWaiting()
    {
        LearningMemory memory(dataFolder(), clock());
        memory.open();
        memory.recordAnswer(QStringLiteral("S1"), true, QStringLiteral("A"), 10, AnswerMode::Practice);
        {
            // The lock is held to the end of the block, so S2 cannot be written, while S1 already
            // has been.
            const TestFiles::WriteLock lock(storePath(), 1500);
            memory.recordAnswer(QStringLiteral("S2"), false, QStringLiteral("B"), 10, AnswerMode::Practice);
            QCOMPARE(memory.waitingAnswers(), 1);
            const QString notice = memory.takeNotice();
            // The text looked for says that the record is in use by another program, so the notice
            // gives the cause and not just the failure.
            QVERIFY2(notice.contains(QStringLiteral("正被另一个程序使用")), qPrintable(notice));
        }
        // True means that nothing is left waiting; the file then holds both answers.
        QVERIFY(memory.retryWaiting());
        QCOMPARE(storedAnswers(dataFolder()).size(), 2);
    }

    // A corrected bank read while another program holds the record: the
    // question starts again at once, and the record follows at the next
    // write that can.
    void correctedBankWhileTheRecordIsLocked()
    {
        writeBank(chapterBank());
        const auto session = startedSession();
        LearningMemory& memory = session->learningMemory();
        memory.recordAnswer(QStringLiteral("S1"), true, QStringLiteral("A"), 10, AnswerMode::Practice);
        {
            const TestFiles::WriteLock lock(storePath(), 1500);
            writeBank(revisedBank(Revision::Text));
            // The bank is taken in while the record cannot be written. In memory S1 is dropped at
            // once, but a store opened now still reads the old entry from the file.
            session->readImportedBank();
            QVERIFY(!memory.memory().contains(QStringLiteral("S1")));
            ProgressStore store(dataFolder());
            store.open();
            QVERIFY(store.memory().contains(QStringLiteral("S1")));
        }
        // The retry writes more than answers: the removal of S1's memory, the mark that its change
        // has not been seen yet and the number of changed questions go with it.
        QVERIFY(memory.retryWaiting());
        ProgressStore store(dataFolder());
        store.open();
        QVERIFY(!store.memory().contains(QStringLiteral("S1")));
        QVERIFY(store.questionVersions().value(QStringLiteral("S1")).unseen);
        QCOMPARE(Settings::read(store.settings(), Settings::BankChanged), 1);
        QVERIFY(store.memoryAgrees());
    }

    // Answers that cannot be written go to a file of their own on request,
    // which an import elsewhere merges whole.
    void waitingAnswersExportedForAnImport()
    {
        const QString blocked = m_dir->filePath(QStringLiteral("blocked"));
        // A plain file stands where the parent folder should be, so the data folder cannot be
        // created and every write fails, on any platform and with any rights.
        TestFiles::write(blocked, "a file where the data folder should be");
        const QString folder = blocked + QStringLiteral("/data");
        LearningMemory memory(folder, clock());
        memory.open();
        memory.recordAnswer(QStringLiteral("S1"), true, QStringLiteral("A"), 10, AnswerMode::Practice);
        memory.recordAnswer(QStringLiteral("S2"), false, QStringLiteral("B"), 10, AnswerMode::Practice);
        MockRecord mock;
        mock.examClass = QStringLiteral("A");
        mock.total = 2;
        mock.score = 1;
        // A mock question is given by its place, code, chosen letters, whether right, and chapter.
        mock.questions = {{1, QStringLiteral("S3"), QStringLiteral("B"), false, QStringLiteral("1")},
                          {2, QStringLiteral("S4"), QStringLiteral("A"), true, QStringLiteral("1")}};
        // Moves the clock so that the mock does not share its time with the answers before it.
        m_now += 1000;
        memory.recordMock(mock);
        memory.setFavourite(QStringLiteral("S2"), true);
        memory.setNote(QStringLiteral("S2"), QStringLiteral("选 A 不对"));
        // Two answers, one mock, one favourite and one note: a mock waits as one item, however
        // many questions it has.
        QCOMPARE(memory.waitingAnswers(), 5);
        QVERIFY(!memory.retryWaiting());
        QVERIFY2(memory.waitingReason().contains(QDir::toNativeSeparators(folder)), qPrintable(memory.waitingReason()));

        const QString file = m_dir->filePath(QStringLiteral("未写入的学习记录.db"));
        memory.exportWaiting(file);
        QTemporaryDir elsewhere;
        LearningMemory other(elsewhere.path(), clock());
        other.open();
        const ProgressStore::Merged merged = other.importFrom(file);
        // The mock's two questions are merged as answers too, so two practised and two from the
        // mock make four, and the memory knows S1 to S4.
        QCOMPARE(merged.answers, 4);
        QCOMPARE(merged.mocks, 1);
        QCOMPARE(merged.favourites, 1);
        QCOMPARE(merged.notes, 1);
        QCOMPARE(other.note(QStringLiteral("S2")), QStringLiteral("选 A 不对"));
        QCOMPARE(other.memory().size(), 4);
        QCOMPARE(other.mocks().constFirst().questions, mock.questions);
    }

    // A disk too full at the start for the record's shared-memory file: what
    // is kept is read, the notice names the cause, and the answers wait
    // until there is room, then are written.
    void fullDiskAtTheStartReadsAndWaits()
    {
        {
            LearningMemory memory(dataFolder(), clock());
            memory.open();
            for (int i = 1; i <= 20; ++i)
                memory.recordAnswer(QStringLiteral("S%1").arg(i), i % 4 != 0, QStringLiteral("A"), 10,
                                    AnswerMode::Practice);
        }
        // A precondition: SQLite deletes this file when the last connection closes. Were it still
        // there, the limit below would not keep it from being created.
        QVERIFY(!QFileInfo::exists(storePath() + QStringLiteral("-shm")));
        // SQLite lays out its shared-memory file in pieces of 32 KiB, so a limit of 16 KiB stops
        // it. The steps report by exit code, a number for each, as the QVERIFY macros return
        // without a value and cannot be used in a function that returns int.
        const std::optional<int> code = TestFiles::exitCodeUnderFileSizeLimit(16 * 1024, [this] {
            LearningMemory memory(dataFolder(), clock());
            memory.open();
            if (!memory.takeNotice().contains(QStringLiteral("没有空间存放它的共享内存文件“progress.db-shm”")))
                return 2;
            if (memory.memory().size() != 20)
                return 3;
            memory.recordAnswer(QStringLiteral("S21"), true, QStringLiteral("A"), 10, AnswerMode::Practice);
            if (memory.waitingAnswers() != 1)
                return 4;
            // Makes the room the retry needs. Without this step the answer to S21 would go on
            // waiting.
            if (!TestFiles::liftFileSizeLimit())
                return 5;
            return memory.retryWaiting() ? 0 : 6;
        });
        // No code means that the limit could not be set here, which is a skip and not a failure.
        if (!code)
            QSKIP("This system has no limit on the size of a process's files");
        QCOMPARE(*code, 0);

        ProgressStore store(dataFolder());
        QCOMPARE(store.open(), StoreOpening::Opened);
        // The 20 answers from before and the one that waited, read from the file the limited run
        // left behind.
        QCOMPARE(store.answers().size(), 21);
        QCOMPARE(store.memory().size(), 21);
        QVERIFY(store.memoryAgrees());
    }

    // A record whose table of answers lost a page to damage: the answers
    // that still read are saved into a new record, whose memory is computed
    // from them, and the candidate is told.
    void damagedRecordSavedAndComputedAgain()
    {
        {
            LearningMemory memory(dataFolder(), clock());
            memory.open();
            // A minute apart over 40 codes, enough answers for the table to fill many pages, so
            // that losing one leaves most of them readable.
            for (int i = 0; i < 1500; ++i) {
                m_now += 60 * 1000;
                memory.recordAnswer(QStringLiteral("S%1").arg(i % 40), i % 3 != 0, QStringLiteral("A"), 10,
                                    AnswerMode::Practice);
            }
        }
        // SQLite's dbstat table tells which pages belong to which table. The third leaf of the
        // answers is taken, so rows are lost while the table's upper pages stay whole.
        const qint64 page = firstNumber(storePath(),
                                        QStringLiteral("SELECT pageno FROM dbstat WHERE name = 'answers'"
                                                       " AND pagetype = 'leaf' ORDER BY pageno LIMIT 1 OFFSET 2"));
        // Page 1 holds the database header and must not be hit. The check also catches the -1 that
        // firstNumber() gives when the query cannot run.
        QVERIFY(page > 1);
        QFile file(storePath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Pages are numbered from 1, so page 3 starts at byte 8192. The whole page of 4096 bytes
        // is overwritten, its header included.
        QVERIFY(file.seek((page - 1) * 4096));
        QCOMPARE(file.write(QByteArray(4096, '\xa5')), 4096);
        file.close();

        LearningMemory memory(dataFolder(), clock());
        memory.open();
        // The notice is read only after the check has been finished, since it has to tell the
        // outcome of it.
        memory.finishCheck();
        const QString notice = memory.takeNotice();
        QVERIFY2(notice.contains(QStringLiteral("条答题记录已存入新的进度文件")), qPrintable(notice));
        const QList<AnswerRecord> saved = storedAnswers(dataFolder());
        // Fewer than before, as the page is gone, but with a loss below 200: more would mean that
        // readable pages were given up too.
        QVERIFY(saved.size() < 1500 && saved.size() > 1300);
        QCOMPARE(memory.memory(), LearningMemory::replay(saved, memory.retention(), m_now).memory);
        ProgressStore store(dataFolder());
        store.open();
        QVERIFY(store.memoryAgrees());
    }

    // A store that cannot be written says so once; the answers wait in memory
    // and are written with the next write that succeeds.
    void failedWritesSayOnceAndCatchUp()
    {
        const QString blocked = m_dir->filePath(QStringLiteral("blocked"));
        TestFiles::write(blocked, "a file where the data folder should be");
        const QString folder = blocked + QStringLiteral("/data");
        LearningMemory memory(folder, clock());
        memory.open();
        memory.recordAnswer(QStringLiteral("S1"), true, QStringLiteral("A"), 10, AnswerMode::Practice);
        // Taking the notice clears it. The failures that follow are of the same kind and must not
        // fill it again, which the isEmpty() check below shows.
        const QString notice = memory.takeNotice();
        QVERIFY2(notice.contains(QDir::toNativeSeparators(folder)), qPrintable(notice));
        memory.recordAnswer(QStringLiteral("S2"), false, QStringLiteral("B"), 10, AnswerMode::Practice);
        memory.setFavourite(QStringLiteral("S2"), true);
        QVERIFY(memory.takeNotice().isEmpty());
        // Both answers count in memory although neither is on disk.
        QCOMPARE(memory.memory().size(), 2);

        // Clears the way for the folder; the next recorded answer is what triggers the writing,
        // without a call to retryWaiting().
        QVERIFY(QFile::remove(blocked));
        QVERIFY(QDir().mkpath(folder));
        memory.recordAnswer(QStringLiteral("S3"), true, QStringLiteral("C"), 10, AnswerMode::Practice);
        QVERIFY(memory.takeNotice().isEmpty());
        ProgressStore store(folder);
        QCOMPARE(store.open(), StoreOpening::Opened);
        // The two that waited are written along with the third, and the favourite set in between
        // as well.
        QCOMPARE(store.answers().size(), 3);
        QCOMPARE(store.memory().size(), 3);
        QCOMPARE(store.favourites(), QSet<QString>{QStringLiteral("S2")});
    }

    // A real exam's result that cannot be written waits with the answers:
    // it is there to read at once, counts at closing, goes with the waiting
    // answers into their file, and is written with the next write that
    // succeeds; read again at the next start. The same result is kept once.
    void examResultsWaitAndCatchUp()
    {
        const QString blocked = m_dir->filePath(QStringLiteral("blocked"));
        TestFiles::write(blocked, "a file where the data folder should be");
        const QString folder = blocked + QStringLiteral("/data");
        const ExamResultRecord failed{QStringLiteral("A"), 2461000, 28, false};
        // The score may be unknown, with only the pass recorded; that has to survive writing,
        // export and import.
        const ExamResultRecord passed{QStringLiteral("A"), 2461030, std::nullopt, true};
        LearningMemory memory(folder, clock());
        memory.open();
        quint64 revision = memory.revision();
        // The later exam is recorded first, yet the list below has to be in order of the second
        // field, failed before passed.
        QVERIFY(memory.recordExamResult(passed));
        QVERIFY(memory.revision() != revision);
        QVERIFY2(memory.takeNotice().contains(QDir::toNativeSeparators(folder)), "the failed write was not told");
        QVERIFY(memory.recordExamResult(failed));
        // A result already held is refused even while it is only waiting, so two items wait and
        // not three.
        QVERIFY(!memory.recordExamResult(passed));
        QCOMPARE(memory.examResults(), (QList<ExamResultRecord>{failed, passed}));
        QCOMPARE(memory.waitingAnswers(), 2);
        QVERIFY(!memory.retryWaiting());

        const QString file = m_dir->filePath(QStringLiteral("未写入的学习记录.db"));
        // Exporting does not empty the queue: the same two results are written to the record later
        // on.
        memory.exportWaiting(file);
        QTemporaryDir elsewhere;
        LearningMemory other(elsewhere.path(), clock());
        other.open();
        QCOMPARE(other.importFrom(file).examResults, 2);
        QCOMPARE(other.examResults(), (QList<ExamResultRecord>{failed, passed}));

        QVERIFY(QFile::remove(blocked));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(memory.retryWaiting());
        QCOMPARE(memory.waitingAnswers(), 0);
        LearningMemory reread(folder, clock());
        reread.open();
        QCOMPARE(reread.examResults(), (QList<ExamResultRecord>{failed, passed}));
        revision = reread.revision();
        // Refused against the file's contents too, and the revision stays, so nothing that follows
        // it has a reason to refresh.
        QVERIFY(!reread.recordExamResult(failed));
        QCOMPARE(reread.revision(), revision);
        ProgressStore store(folder);
        store.open();
        QCOMPARE(store.examResults().size(), 2);
    }

    // The results another record brings are read at once; an import of the
    // same file again brings none.
    void importBringsExamResults()
    {
        const ExamResultRecord theirs{QStringLiteral("B"), 2461000, 50, true};
        // Recorded on both sides, so the import has one result to add and one to recognise.
        const ExamResultRecord ours{QStringLiteral("A"), 2460900, 31, true};
        QTemporaryDir other;
        {
            LearningMemory memory(other.path(), clock());
            memory.open();
            memory.recordExamResult(ours);
            memory.recordExamResult(theirs);
        }
        const QString exported = m_dir->filePath(QStringLiteral("学习记录.db"));
        {
            LearningMemory memory(other.path(), clock());
            memory.open();
            memory.exportTo(exported);
        }
        LearningMemory memory(dataFolder(), clock());
        memory.open();
        memory.recordExamResult(ours);
        // Only the result for class B is new here. In the list the one from this side comes first
        // by its smaller day value.
        QCOMPARE(memory.importFrom(exported).examResults, 1);
        QCOMPARE(memory.examResults(), (QList<ExamResultRecord>{ours, theirs}));
        QCOMPARE(memory.importFrom(exported).examResults, 0);
        QCOMPARE(memory.examResults().size(), 2);
    }

    // The first answers to questions, counted from the store, from answers
    // not written yet and from the answers of a mock; and a question's last answers.
    void firstSightAndLastAnswers()
    {
        {
            LearningMemory memory(dataFolder(), clock());
            memory.open();
            // S1 wrong, S1 right a second later, S2 right another second later. On first sight
            // that is two questions with one right.
            memory.recordAnswer(QStringLiteral("S1"), false, QStringLiteral("B"), 10, AnswerMode::Practice);
            m_now += 1000;
            memory.recordAnswer(QStringLiteral("S1"), true, QStringLiteral("A"), 10, AnswerMode::Practice);
            m_now += 1000;
            memory.recordAnswer(QStringLiteral("S2"), true, QStringLiteral("A"), 10, AnswerMode::Review);
        }
        LearningMemory memory(dataFolder(), clock());
        memory.open();
        const quint64 before = memory.revision();
        // S1 again, right, a second after a wrong answer: a chance near 1, in
        // the shortest span after a wrong answer, weighing as an answer of its time.
        ChanceCalibration expected;
        // Adds the same kind of answer to an empty calibration just to learn which group it falls
        // into. The time since the last answer is in days, so one second is 1.0 / (24 * 3600).
        const ChanceCalibration::Place place
            = expected.add(0.99999, 1.0 / (24 * 3600), ChanceCalibration::LastAnswer::Wrong, true, m_now);
        // The second answer to S1 was given one step before the present clock, since the answer to
        // S2 moved it on by another second.
        const double weight = ChanceCalibration::weightAt(m_now - 1000);
        QCOMPARE(memory.calibration().group(place).answers, weight);
        QCOMPARE(memory.calibration().group(place).right, weight);
        // The group sums the chances multiplied by the weights, so with a single answer the sum
        // has to lie just under the weight.
        QVERIFY(memory.calibration().group(place).predicted > 0.9999 * weight);
        QCOMPARE(memory.firstSight().answers, 2);
        QCOMPARE(memory.firstSight().right, 1);

        m_now += 1000;
        memory.recordAnswer(QStringLiteral("S3"), true, QStringLiteral("A"), 10, AnswerMode::Practice);
        m_now += 1000;
        memory.recordAnswer(QStringLiteral("S1"), false, QStringLiteral("C"), 10, AnswerMode::Practice);
        MockRecord mock;
        mock.examClass = QStringLiteral("A");
        mock.total = 2;
        mock.score = 1;
        mock.questions = {{1, QStringLiteral("S4"), QStringLiteral("B"), false, QStringLiteral("1")},
                          {2, QStringLiteral("S2"), QStringLiteral("A"), true, QStringLiteral("1")}};
        m_now += 1000;
        memory.recordMock(mock);
        QVERIFY(memory.revision() != before);
        // Four questions seen by now: S1 wrong, S2 right, S3 right and S4 wrong in the mock. The
        // later answers to S1 and S2 are not first ones and change nothing here.
        QCOMPARE(memory.firstSight().answers, 4);
        QCOMPARE(memory.firstSight().right, 2);
        QCOMPARE(memory.mocks().size(), 1);
        QCOMPARE(memory.mocks().at(0).questions.size(), 2);

        const QList<AnswerRecord> last = memory.lastAnswers(QStringLiteral("S1"), 2);
        QCOMPARE(last.size(), 2);
        // The newest comes first: C, given last, then A from before the restart. The list joins
        // answers of this run with those already in the file.
        QCOMPARE(last.at(0).chosen, QStringLiteral("C"));
        QCOMPARE(last.at(1).chosen, QStringLiteral("A"));

        // Read again from the file alone.
        LearningMemory reread(dataFolder(), clock());
        reread.open();
        QCOMPARE(reread.firstSight().answers, 4);
        QCOMPARE(reread.firstSight().right, 2);
        // Asking for more than there are gives those there are, three for S1.
        QCOMPARE(reread.lastAnswers(QStringLiteral("S1"), 5).size(), 3);
        // The answers to questions seen before, as recorded and as kept in the file.
        ChanceCalibration reviews = reread.calibration();
        reviews.finish(m_now);
        // Three answers were to questions seen before: the second and third to S1, and S2 in the
        // mock. They are seconds old and weigh almost 1 each, so the sum lies just beside 3, hence
        // the tolerance.
        QVERIFY2(std::abs(reviews.weighedAnswers() - 3.0) < 1e-4,
                 qPrintable(QString::number(reviews.weighedAnswers())));
        QVERIFY(reread.calibration() == memory.calibration());
    }

    // The mocks' check of their papers follows the mocks handed in, those
    // kept from before a restart and those an import brings.
    void mocksCheckTheirPapers()
    {
        // Mocks that differ in time and score alone: a score of 30 out of 40 was expected, so the
        // distance from 30 is what the check learns from.
        const auto mockOff = [](qint64 startedAtMs, int score) {
            MockRecord mock;
            mock.examClass = QStringLiteral("A");
            mock.startedAtMs = startedAtMs;
            mock.total = 40;
            mock.score = score;
            mock.prediction = MockPrediction{0.5, 27, 33, PaperExpectation{30, 4, 5}};
            return mock;
        };
        // The variance before any mock has been seen, the base for the comparisons.
        const double prior = PaperCheck().sharedVariance(m_now);
        QTemporaryDir other;
        {
            LearningMemory theirs(other.path(), clock());
            theirs.open();
            // Ten points above what was expected, and dated an hour before the other mock, so that
            // the import brings an older one.
            theirs.recordMock(mockOff(m_now - 7'200'000, 40));
        }
        const QString exported = m_dir->filePath(QStringLiteral("学习记录.db"));
        {
            LearningMemory theirs(other.path(), clock());
            theirs.open();
            theirs.exportTo(exported);
        }
        double afterOne = 0;
        {
            LearningMemory memory(dataFolder(), clock());
            memory.open();
            // Ten points below what was expected, far more than the predicted range of 27 to 33,
            // so the variance has to grow.
            memory.recordMock(mockOff(m_now - 3'600'000, 20));
            afterOne = memory.paperCheck().sharedVariance(m_now);
            QVERIFY2(afterOne > prior, qPrintable(QStringLiteral("%1 %2").arg(afterOne).arg(prior)));
        }
        LearningMemory memory(dataFolder(), clock());
        memory.open();
        // Compared for equality: the check made from the file at the start has to be the one that
        // handing in the mock had built.
        QCOMPARE(memory.paperCheck().sharedVariance(m_now), afterOne);
        memory.importFrom(exported);
        QVERIFY(memory.paperCheck().sharedVariance(m_now) > afterOne);
    }

    // Two computers' records joined: nothing doubled, the memory computed again.
    void importJoinsTheRecords()
    {
        QTemporaryDir other;
        {
            LearningMemory memory(other.path(), clock());
            memory.open();
            memory.recordAnswer(QStringLiteral("S1"), false, QStringLiteral("B"), 10, AnswerMode::Practice);
            // The other computer answers on days 0 and 2 and this one on day 1, so the joined
            // answers interleave and cannot simply be appended.
            m_now = morning(2);
            memory.recordAnswer(QStringLiteral("S1"), true, QStringLiteral("A"), 10, AnswerMode::Practice);
            memory.setFavourite(QStringLiteral("S1"), true);
        }
        m_now = morning(1);
        LearningMemory memory(dataFolder(), clock());
        memory.open();
        memory.recordAnswer(QStringLiteral("S1"), true, QStringLiteral("A"), 10, AnswerMode::Practice);
        memory.setNewPerDay(12);
        const QString exported = m_dir->filePath(QStringLiteral("学习记录.db"));
        LearningMemory theirs(other.path(), clock());
        theirs.open();
        theirs.exportTo(exported);

        m_now = morning(3);
        // The import has to sort all three by time: wrong on day 0, right on day 1, right on day
        // 2. That gives three reviews, one lapse and a last day of day 2.
        ProgressStore::Merged merged = memory.importFrom(exported);
        QCOMPARE(merged.answers, 2);
        QCOMPARE(merged.favourites, 1);
        // The same file again: each of its answers is recognised, and nothing is added.
        merged = memory.importFrom(exported);
        QCOMPARE(merged.answers, 0);
        const MemoryRecord record = memory.memory().value(QStringLiteral("S1"));
        QCOMPARE(record.reviews, 3);
        QCOMPARE(record.lapses, 1);
        QCOMPARE(record.lastDay, StudyDay::of(morning(2)));
        QVERIFY(memory.favourites().contains(QStringLiteral("S1")));
        // Settings are not merged; the allowance chosen here stays.
        QCOMPARE(memory.newPerDay(), 12);
        ProgressStore store(dataFolder());
        store.open();
        QCOMPARE(store.memory().value(QStringLiteral("S1")), record);
    }

    // A corrected bank imported: a question whose text, answers or key
    // changed starts again as new, its answers kept in the record and its
    // other versions' answers no more counted for its memory; the questions
    // page says so once, the progress page how many changed. A bank saved
    // again in GBK, its answers in another order with the key following
    // them, or another section is the same question.
    void revisedBankStartsChangedQuestionsAgain_data()
    {
        QTest::addColumn<Revision>("revision");
        QTest::addColumn<bool>("changed");
        QTest::newRow("the same bank") << Revision::None << false;
        QTest::newRow("text corrected") << Revision::Text << true;
        QTest::newRow("an answer reworded") << Revision::Answer << true;
        QTest::newRow("key corrected") << Revision::Key << true;
        QTest::newRow("answers reordered, key following") << Revision::AnswersReordered << false;
        QTest::newRow("saved again in GBK") << Revision::SavedAsGbk << false;
        QTest::newRow("another section") << Revision::Section << false;
    }
    void revisedBankStartsChangedQuestionsAgain()
    {
        QFETCH(Revision, revision);
        QFETCH(bool, changed);
        writeBank(chapterBank());
        MemoryRecord before;
        MemoryRecord untouched;
        {
            const auto session = startedSession();
            LearningMemory& memory = session->learningMemory();
            // Three right answers to S1 on three days, and one wrong answer to S4, a question that
            // none of the revisions touches and which serves as the control.
            for (int day = 0; day < 3; ++day) {
                m_now = morning(day);
                memory.recordAnswer(QStringLiteral("S1"), true, QStringLiteral("A"), 1000, AnswerMode::Practice);
            }
            memory.recordAnswer(QStringLiteral("S4"), false, QStringLiteral("A"), 1000, AnswerMode::Practice);
            before = memory.memory().value(QStringLiteral("S1"));
            untouched = memory.memory().value(QStringLiteral("S4"));
            QCOMPARE(before.reviews, 3);
        }

        m_now = morning(3);
        writeBank(revisedBank(revision));
        {
            const auto session = startedSession();
            LearningMemory& memory = session->learningMemory();
            // The start reads data.txt, edited by another program: the record
            // follows it at once.
            QCOMPARE(memory.memory().contains(QStringLiteral("S1")), !changed);
            QCOMPARE(memory.setting(Settings::BankChanged), changed ? 1 : 0);
            // Imported again: it changes nothing more.
            session->readImportedBank();
            // The number tells how many questions the last reading of a bank changed, so reading
            // the same bank again sets it back to 0.
            QCOMPARE(memory.setting(Settings::BankChanged), 0);
            QCOMPARE(memory.memory().value(QStringLiteral("S4")), untouched);
            if (!changed)
                QCOMPARE(memory.memory().value(QStringLiteral("S1")), before);
            // A question that starts again no longer counts as practised, although its answers are
            // still in the record.
            QCOMPARE(memory.totals({QStringLiteral("S1")}).practised, changed ? 0 : 1);

            goTo(*session, QStringLiteral("S1"));
            QCOMPARE(session->showsChangeNotice(), changed);
            // Until the page has shown it, it stays to be told.
            session->stepQuestion(true);
            QVERIFY(!session->showsChangeNotice());
            goTo(*session, QStringLiteral("S1"));
            QCOMPARE(session->showsChangeNotice(), changed);
            // From here the notice counts as told. It stays for the showing in progress, so that
            // it does not vanish while being read, and is gone at the next one.
            session->changeNoticeShown();
            QCOMPARE(session->showsChangeNotice(), changed);
            session->stepQuestion(true);
            goTo(*session, QStringLiteral("S1"));
            QVERIFY(!session->showsChangeNotice());
            memory.recordAnswer(QStringLiteral("S1"), false, QStringLiteral("B"), 1000, AnswerMode::Practice);
            // Counts the answer just given alone after a change, else on top of the three before
            // it.
            QCOMPARE(memory.memory().value(QStringLiteral("S1")).reviews, changed ? 1 : 4);
        }
        // Three answers to S1, one to S4 and the last one to S1: a change takes none of them out
        // of the record.
        QCOMPARE(storedAnswers(dataFolder()).size(), 5);

        // Computed again from every answer at the next start, the memory is
        // the same: the answers to the version before are not counted; the
        // notice is not said again.
        execSql(storePath(), QStringLiteral("UPDATE record_state SET value = -1 WHERE key = 'memory_through'"));
        const auto session = startedSession();
        const MemoryRecord again = session->learningMemory().memory().value(QStringLiteral("S1"));
        QCOMPARE(again.reviews, changed ? 1 : 4);
        QCOMPARE(again.lapses, 1);
        // After a change the first counted answer is the wrong one given last; otherwise it is the
        // right one of the first day.
        QCOMPARE(again.firstCorrect, !changed);
        goTo(*session, QStringLiteral("S1"));
        QVERIFY(!session->showsChangeNotice());
        ProgressStore store(dataFolder());
        store.open();
        QVERIFY(store.memoryAgrees());
        QCOMPARE(store.memory().value(QStringLiteral("S1")), again);
    }

    // A question the bank no longer holds keeps its record, and has it again
    // when a bank brings it back unchanged; one that comes back changed
    // starts again.
    void questionGoneAndBackKeepsItsRecord_data()
    {
        QTest::addColumn<bool>("backChanged");
        QTest::newRow("back as it was") << false;
        QTest::newRow("back corrected") << true;
    }
    void questionGoneAndBackKeepsItsRecord()
    {
        QFETCH(bool, backChanged);
        writeBank(chapterBank());
        const auto session = startedSession();
        LearningMemory& memory = session->learningMemory();
        memory.recordAnswer(QStringLiteral("S1"), true, QStringLiteral("A"), 1000, AnswerMode::Practice);
        const MemoryRecord record = memory.memory().value(QStringLiteral("S1"));

        // A bank without S1, where S3 and S4 are as before. A missing question is no change, so
        // the number of changed ones stays 0.
        writeBank(layoutBank({question("S3", "B", "10.1.1"), question("S4", "C", "2.1.1")}));
        session->readImportedBank();
        QCOMPARE(memory.memory().value(QStringLiteral("S1")), record);
        QCOMPARE(memory.setting(Settings::BankChanged), 0);

        // S1 returns either as it was, and finds its record, or with another key, and starts
        // again.
        writeBank(backChanged ? revisedBank(Revision::Key) : chapterBank());
        session->readImportedBank();
        QCOMPARE(memory.memory().contains(QStringLiteral("S1")), !backChanged);
        QCOMPARE(memory.setting(Settings::BankChanged), backChanged ? 1 : 0);
    }

    // Each answer keeps the version of the question it was given to, so that
    // a record imported from another computer counts for a question's memory
    // only the answers given to the question as this bank has it; answers
    // of a record that kept no versions count as given to the first.
    void importedAnswersFollowTheirVersions()
    {
        QTemporaryDir oldBank;
        QTemporaryDir newBank;
        QVERIFY(oldBank.isValid() && newBank.isValid());
        // Plays a computer with its own folder and bank: it answers S1 right some times, an hour
        // apart, and exports the record. The clock runs on between the calls, so no two of these
        // answers share a time.
        const auto answeredIn = [this](const QString& folder, Revision revision, int answers) {
            TestFiles::write(folder + QStringLiteral("/data.txt"), revisedBank(revision));
            PracticeSession session(folder, AnswerShuffler(1), clock());
            session.startUp();
            for (int i = 0; i < answers; ++i) {
                m_now += 3600 * 1000;
                session.learningMemory().recordAnswer(QStringLiteral("S1"), true, QStringLiteral("A"), 1000,
                                                      AnswerMode::Practice);
            }
            session.learningMemory().exportTo(folder + QStringLiteral("/export.db"));
            return folder + QStringLiteral("/export.db");
        };
        const QString ofTheOldBank = answeredIn(oldBank.path(), Revision::None, 2);
        const QString ofTheNewBank = answeredIn(newBank.path(), Revision::Text, 3);
        // A record of the version before versions were kept.
        const QString withoutVersions = m_dir->filePath(QStringLiteral("older.db"));
        QFile::copy(ofTheOldBank, withoutVersions);
        // Removes what keeps the versions and sets the schema number back, which turns the copy
        // into a record that knows none.
        execSql(withoutVersions,
                QStringLiteral("DROP TABLE questions; ALTER TABLE answers DROP COLUMN version;"
                               " PRAGMA user_version = 6"));

        // The session starts with the old bank and then takes in the corrected one, so this record
        // knows both versions of S1, the old one as its first.
        writeBank(chapterBank());
        const auto session = startedSession();
        LearningMemory& memory = session->learningMemory();
        writeBank(revisedBank(Revision::Text));
        session->readImportedBank();
        memory.recordAnswer(QStringLiteral("S1"), false, QStringLiteral("B"), 1000, AnswerMode::Practice);
        QCOMPARE(memory.memory().value(QStringLiteral("S1")).reviews, 1);

        // Both answers are stored, but they were given to the old text, so the memory stays at the
        // one review.
        QCOMPARE(memory.importFrom(ofTheOldBank).answers, 2);
        QCOMPARE(memory.memory().value(QStringLiteral("S1")).reviews, 1);
        // These were given to the text this bank has now: 1 + 3 = 4 reviews.
        QCOMPARE(memory.importFrom(ofTheNewBank).answers, 3);
        QCOMPARE(memory.memory().value(QStringLiteral("S1")).reviews, 4);
        // Those without a version, the same as the old bank's but for their times, count as the
        // first version this record knows, the old one.
        execSql(withoutVersions, QStringLiteral("UPDATE answers SET answered_at = answered_at + 1"));
        QCOMPARE(memory.importFrom(withoutVersions).answers, 2);
        QCOMPARE(memory.memory().value(QStringLiteral("S1")).reviews, 4);
        // One given here, then two, three and two imported; four of the eight count for S1's
        // memory.
        QCOMPARE(storedAnswers(dataFolder()).size(), 8);
    }

    // A question a bank changed starts again from the answers given to the
    // version it has now: none after a correction; those given before for a
    // bank brought back; those of a record imported from a computer that had
    // the new bank first. The same as computed from every answer.
    void changedQuestionTakesTheAnswersToItsVersion()
    {
        writeBank(chapterBank());
        const auto session = startedSession();
        LearningMemory& memory = session->learningMemory();
        for (int i = 0; i < 2; ++i) {
            m_now += 3600 * 1000;
            memory.recordAnswer(QStringLiteral("S1"), true, QStringLiteral("A"), 1000, AnswerMode::Practice);
        }
        const MemoryRecord before = memory.memory().value(QStringLiteral("S1"));
        writeBank(revisedBank(Revision::Key));
        // No answer has been given to the corrected S1 yet, so it has no memory at all.
        session->readImportedBank();
        QVERIFY(!memory.memory().contains(QStringLiteral("S1")));
        m_now += 3600 * 1000;
        memory.recordAnswer(QStringLiteral("S1"), false, QStringLiteral("A"), 1000, AnswerMode::Practice);
        const MemoryRecord corrected = memory.memory().value(QStringLiteral("S1"));
        QCOMPARE(corrected.reviews, 1);

        writeBank(chapterBank());
        session->readImportedBank();
        // Back at the old bank, the two right answers count again and give exactly the record from
        // before; the wrong one to the corrected question does not disturb it.
        QCOMPARE(memory.memory().value(QStringLiteral("S1")), before);
        writeBank(revisedBank(Revision::Key));
        session->readImportedBank();
        QCOMPARE(memory.memory().value(QStringLiteral("S1")), corrected);
        QCOMPARE(memory.setting(Settings::BankChanged), 1);
        const QString exported = m_dir->filePath(QStringLiteral("export.db"));
        memory.exportTo(exported);

        // Another computer with the old bank takes in the answers to the new one,
        // then the new bank.
        QTemporaryDir other;
        QVERIFY(other.isValid());
        TestFiles::write(other.filePath(QStringLiteral("data.txt")), chapterBank());
        PracticeSession theirs(other.path(), AnswerShuffler(1), clock());
        theirs.startUp();
        LearningMemory& theirMemory = theirs.learningMemory();
        theirMemory.importFrom(exported);
        // The import brings the answers to both versions, but this bank still has the old S1, so
        // only the two old ones make its memory.
        QCOMPARE(theirMemory.memory().value(QStringLiteral("S1")), before);
        TestFiles::write(other.filePath(QStringLiteral("data.txt")), revisedBank(Revision::Key));
        theirs.readImportedBank();
        // With the new bank the answer that came with the import counts at last, although no one
        // has answered the corrected question on this computer.
        QCOMPARE(theirMemory.memory().value(QStringLiteral("S1")), corrected);
        // The replay needs the versions too; without them it could not tell which answers belong
        // to the question as it now stands.
        const LearningMemory::Replayed replayed
            = LearningMemory::replay(storedAnswers(other.path()), theirMemory.retention(), m_now, {},
                                     theirMemory.model(), theirMemory.questionVersions());
        QCOMPARE(theirMemory.memory(), replayed.memory);
        QVERIFY(theirMemory.calibration() == replayed.calibration);
    }

    // The question on show when a corrected bank is imported stays as it was
    // shown: an answer to it is an answer to the version before, which starts
    // no memory of the corrected question; the notice is told on a showing of
    // the question as the new bank has it.
    void answerToTheQuestionShownBeforeTheBankChanged()
    {
        writeBank(chapterBank());
        const auto session = startedSession();
        goTo(*session, QStringLiteral("S1"));
        writeBank(revisedBank(Revision::Key));
        session->readImportedBank();
        // Reading the bank does not exchange the question on show, and the notice stays off
        // because what is shown is the old question.
        QCOMPARE(session->questionCodeText(), QStringLiteral("S1"));
        QVERIFY(!session->showsChangeNotice());
        choose(*session, {0}); // right by the key it was shown with
        session->commit();
        const LearningMemory& memory = session->learningMemory();
        QVERIFY(!memory.memory().contains(QStringLiteral("S1")));
        const QList<AnswerRecord> answers = storedAnswers(dataFolder());
        QCOMPARE(answers.size(), 1);
        QVERIFY(answers.first().correct);
        // The answer is kept as right, by the key it was judged with, but marked as given to a
        // version that is no longer current.
        QVERIFY(!memory.questionVersions().isCurrent(answers.first()));
        const LearningMemory::Replayed replayed
            = LearningMemory::replay(answers, memory.retention(), m_now, {QStringLiteral("M2"), QStringLiteral("M5")},
                                     memory.model(), memory.questionVersions());
        QCOMPARE(memory.memory(), replayed.memory);
        QVERIFY(memory.calibration() == replayed.calibration);

        // A new practice takes the questions from the new bank, so S1 is now shown as corrected
        // and the notice is due.
        session->practise();
        goTo(*session, QStringLiteral("S1"));
        QVERIFY(session->showsChangeNotice());
    }

    // A question a bank names for the first time, after answers to it came
    // in from a record of a computer whose bank had it otherwise, counts
    // those answers no more.
    void questionFirstNamedAfterItsAnswersCame()
    {
        QTemporaryDir other;
        QVERIFY(other.isValid());
        TestFiles::write(other.filePath(QStringLiteral("data.txt")), revisedBank(Revision::Text));
        const QString exported = other.filePath(QStringLiteral("export.db"));
        {
            PracticeSession theirs(other.path(), AnswerShuffler(1), clock());
            theirs.startUp();
            for (int i = 0; i < 2; ++i) {
                m_now += 3600 * 1000;
                // The two answers go to S1 as the corrected text has it. S4, answered below, is
                // the same in both banks and serves as the control.
                theirs.learningMemory().recordAnswer(QStringLiteral("S1"), true, QStringLiteral("A"), 1000,
                                                     AnswerMode::Practice);
            }
            theirs.learningMemory().recordAnswer(QStringLiteral("S4"), true, QStringLiteral("C"), 1000,
                                                 AnswerMode::Practice);
            theirs.learningMemory().exportTo(exported);
        }
        // No bank here yet: the record comes first.
        const auto session = startedSession();
        LearningMemory& memory = session->learningMemory();
        memory.importFrom(exported);
        // With no bank to say otherwise, the imported answers count.
        QCOMPARE(memory.memory().value(QStringLiteral("S1")).reviews, 2);
        writeBank(chapterBank());
        session->readImportedBank();
        // This bank's S1 has another text than the one those answers were given to, so they count
        // no more, while S4 keeps its review.
        QVERIFY(!memory.memory().contains(QStringLiteral("S1")));
        QCOMPARE(memory.memory().value(QStringLiteral("S4")).reviews, 1);
        const LearningMemory::Replayed replayed = LearningMemory::replay(
            storedAnswers(dataFolder()), memory.retention(), m_now, {QStringLiteral("M2"), QStringLiteral("M5")},
            memory.model(), memory.questionVersions());
        QCOMPARE(memory.memory(), replayed.memory);
    }

    // A record of the version before versions: its answers count as given
    // to the bank read at the first start, and a later correction starts
    // the question again.
    void recordWithoutVersionsFollowsTheBankFromNowOn()
    {
        writeBank(chapterBank());
        {
            const auto session = startedSession();
            for (int i = 0; i < 2; ++i)
                session->learningMemory().recordAnswer(QStringLiteral("S1"), true, QStringLiteral("A"), 1000,
                                                       AnswerMode::Practice);
        }
        // Done between two sessions: takes the versions out of the record, so that the next start
        // meets answers without any.
        execSql(storePath(),
                QStringLiteral("DROP TABLE questions; ALTER TABLE answers DROP COLUMN version;"
                               " PRAGMA user_version = 6"));
        {
            const auto session = startedSession();
            QCOMPARE(session->learningMemory().memory().value(QStringLiteral("S1")).reviews, 2);
        }
        // The start has noted each of the bank's six questions, S1 among them, which is what a
        // later bank can be compared with.
        QCOMPARE(firstNumber(storePath(), QStringLiteral("SELECT count(*) FROM questions")), 6);
        writeBank(revisedBank(Revision::Answer));
        const auto session = startedSession();
        // The correction is recognised against the version noted at the start before, although the
        // answers themselves were recorded without one.
        QVERIFY(!session->learningMemory().memory().contains(QStringLiteral("S1")));
        QCOMPARE(session->learningMemory().setting(Settings::BankChanged), 1);
    }
};

QTEST_GUILESS_MAIN(LearningTest)
#include "tst_learning.moc"
