#include "files/DataFolder.h"
#include "exam/ExamBank.h"
#include "ExamTestBanks.h"
#include "TestFiles.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <map>

class ExamPaperTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    std::mt19937_64 m_random{2024};

    void writeBank(const QByteArray& bytes) { TestFiles::write(DataFolder::bankFile(m_folder.path()), bytes); }

    ExamBank bankOf(const QByteArray& bytes)
    {
        writeBank(bytes);
        return ExamBank::read(m_folder.path(), m_random);
    }

private Q_SLOTS:
    void composition_data()
    {
        QTest::addColumn<ExamClass>("examClass");
        QTest::addColumn<int>("singlesInBank");
        QTest::addColumn<int>("multiplesInBank");
        // single, multiple, minutes, pass mark
        QTest::addColumn<QList<int>>("paper");
        // singles fill multiple, multiples fill single, short paper
        QTest::addColumn<QList<bool>>("flags");

        using Ints = QList<int>;
        using Flags = QList<bool>;
        QTest::newRow("A, enough") << ExamClass::A << 500 << 100 << Ints{32, 8, 40, 30} << Flags{false, false, false};
        QTest::newRow("B, enough") << ExamClass::B << 500 << 100 << Ints{45, 15, 60, 45} << Flags{false, false, false};
        QTest::newRow("C, enough") << ExamClass::C << 500 << 100 << Ints{70, 20, 90, 70} << Flags{false, false, false};
        QTest::newRow("C, just enough") << ExamClass::C << 70 << 20 << Ints{70, 20, 90, 70}
                                        << Flags{false, false, false};
        QTest::newRow("A, too few multiple")
            << ExamClass::A << 500 << 3 << Ints{37, 3, 40, 30} << Flags{true, false, false};
        QTest::newRow("B, no multiple") << ExamClass::B << 500 << 0 << Ints{60, 0, 60, 45} << Flags{true, false, false};
        QTest::newRow("C, too few single")
            << ExamClass::C << 10 << 200 << Ints{10, 80, 90, 70} << Flags{false, true, false};
        QTest::newRow("A, too few questions: 30 of 40 becomes 19 of 25, rounded up")
            << ExamClass::A << 20 << 5 << Ints{20, 5, 40, 19} << Flags{false, false, true};
        QTest::newRow("A, too few questions and too few multiple")
            << ExamClass::A << 35 << 2 << Ints{35, 2, 40, 28} << Flags{true, false, true};
        QTest::newRow("B, one question") << ExamClass::B << 1 << 0 << Ints{1, 0, 60, 1} << Flags{false, false, true};
        QTest::newRow("C, scaled pass mark exact")
            << ExamClass::C << 9 << 0 << Ints{9, 0, 90, 7} << Flags{false, false, true};
        QTest::newRow("C, 89 questions") << ExamClass::C << 69 << 20 << Ints{69, 20, 90, 70}
                                         << Flags{false, false, true};
    }

    void composition()
    {
        QFETCH(ExamClass, examClass);
        QFETCH(int, singlesInBank);
        QFETCH(int, multiplesInBank);
        QFETCH(QList<int>, paper);
        QFETCH(QList<bool>, flags);
        const ExamPlan plan = ExamPlan::compose(examClass, singlesInBank, multiplesInBank);
        QCOMPARE((QList<int>{plan.single, plan.multiple, plan.minutes, plan.passMark}), paper);
        QCOMPARE((QList<bool>{plan.singlesFillMultiple, plan.multiplesFillSingle, plan.shortPaper}), flags);
        QVERIFY(plan.canStart());
        QCOMPARE(plan.rules.questions, ExamRules::of(examClass).questions);
    }

    void cannotStart_data()
    {
        QTest::addColumn<bool>("writeBank");
        QTest::addColumn<QByteArray>("bank");
        QTest::addColumn<ExamPlan::Obstacle>("obstacle");

        QTest::newRow("no bank") << false << QByteArray() << ExamPlan::Obstacle::NoBank;
        QTest::newRow("empty bank") << true << QByteArray() << ExamPlan::Obstacle::NoQuestion;
        QTest::newRow("only questions without [D]") << true << layoutBank(0, 0, 3) << ExamPlan::Obstacle::NoQuestion;
        QTest::newRow("no code line") << true << QByteArray("[Q]q\n[A]a\n[D]d\n[P]\n")
                                      << ExamPlan::Obstacle::NoQuestion;
    }

    void cannotStart()
    {
        QFETCH(bool, writeBank);
        QFETCH(QByteArray, bank);
        QFETCH(ExamPlan::Obstacle, obstacle);
        QTemporaryDir folder;
        if (writeBank)
            TestFiles::write(DataFolder::bankFile(folder.path()), bank);
        std::mt19937_64 random(1);
        const ExamBank exam = ExamBank::read(folder.path(), random);
        QCOMPARE(exam.hasBank(), writeBank);
        const ExamPlan plan = exam.plan(ExamClass::A);
        QCOMPARE(plan.obstacle, obstacle);
        QVERIFY(!plan.canStart());
        QVERIFY(exam.draw(plan, random).questions.isEmpty());
    }

    // Questions that cannot be asked are counted, never drawn.
    void leftOutQuestions()
    {
        QByteArray bytes = layoutBank(3, 1, 5000);
        bytes += layoutBank(2, 0); // S1 and S2 again
        const ExamBank exam = bankOf(bytes);
        QCOMPARE(exam.singleCount(), 3);
        QCOMPARE(exam.multipleCount(), 1);
        const ExamPlan plan = exam.plan(ExamClass::A);
        QCOMPARE(plan.withoutAnswerD, 5000);
        QCOMPARE(plan.droppedDuplicates, 2);
        QCOMPARE(plan.questions(), 4);
        QCOMPARE(plan.passMark, 3);
        std::mt19937_64 random(5);
        const ExamPaper paper = exam.draw(plan, random);
        QSet<QByteArray> codes;
        for (const ExamQuestion& question : paper.questions)
            codes.insert(question.code);
        QCOMPARE(codes, (QSet<QByteArray>{"S1", "S2", "S3", "M1"}));
    }

    // No repeats, single-answer questions first, every question's answers a
    // rearrangement of its own with its key kept.
    void drawnPaper()
    {
        writeBank(layoutBank(50, 20));
        for (std::uint64_t seed = 0; seed < 20; ++seed) {
            std::mt19937_64 random(seed);
            const ExamBank exam = ExamBank::read(m_folder.path(), random);
            const ExamPaper paper = exam.draw(exam.plan(ExamClass::A), random);
            QCOMPARE(paper.questions.size(), 40);
            QSet<QByteArray> entries;
            for (qsizetype i = 0; i < paper.questions.size(); ++i) {
                const ExamQuestion& question = paper.questions.at(i);
                entries.insert(question.entry);
                QCOMPARE(question.isMultiple(), i >= 32);
                QCOMPARE(question.code.front(), i >= 32 ? 'M' : 'S');
                QCOMPARE(QSet<int>(question.answerAt.begin(), question.answerAt.end()), (QSet<int>{0, 1, 2, 3}));
                QCOMPARE(question.rightAnswers.letters(), QString::fromLatin1(question.isMultiple() ? "AC" : "A"));
                for (int position = 0; position < 4; ++position) {
                    const QString shown = QString::fromUtf8(question.shownAnswer(position));
                    const bool right = shown == layoutAnswer(QString::fromLatin1(question.code), 0)
                        || (question.isMultiple() && shown == layoutAnswer(QString::fromLatin1(question.code), 2));
                    QCOMPARE(question.rightPositions().contains(position), right);
                }
            }
            QCOMPARE(entries.size(), 40);
        }
    }

    // With one seeded generator, reading and drawing again and again reaches
    // every question of a bank larger than the largest paper, in the first
    // place too, each about as often as the others of its kind.
    void everyQuestionCanBeDrawn()
    {
        writeBank(layoutBank(150, 100));
        std::mt19937_64 random(20250601);
        QHash<QByteArray, int> times;
        QSet<QByteArray> first;
        const int rounds = 1500;
        for (int round = 0; round < rounds; ++round) {
            const ExamBank exam = ExamBank::read(m_folder.path(), random);
            const ExamPaper paper = exam.draw(exam.plan(ExamClass::C), random);
            first.insert(paper.questions.front().code);
            for (const ExamQuestion& question : paper.questions)
                ++times[question.code];
        }
        QCOMPARE(times.size(), 250);
        QCOMPARE(first.size(), 150);
        // 70 of 150 single-answer and 20 of 100 multiple-answer questions a paper.
        for (auto it = times.cbegin(); it != times.cend(); ++it) {
            const double expected = it.key().startsWith('S') ? rounds * 70.0 / 150 : rounds * 20.0 / 100;
            QVERIFY2(it.value() > expected * 0.7 && it.value() < expected * 1.3,
                     qPrintable(QString::fromLatin1(it.key()) + u' ' + QString::number(it.value())));
        }
    }

    void sameSeedSamePaper()
    {
        writeBank(layoutBank(300, 200));
        std::mt19937_64 one(99);
        std::mt19937_64 two(99);
        const ExamBank first = ExamBank::read(m_folder.path(), one);
        const ExamBank second = ExamBank::read(m_folder.path(), two);
        const ExamPaper a = first.draw(first.plan(ExamClass::B), one);
        const ExamPaper b = second.draw(second.plan(ExamClass::B), two);
        QCOMPARE(a.questions.size(), 60);
        for (qsizetype i = 0; i < a.questions.size(); ++i) {
            QCOMPARE(a.questions.at(i).entry, b.questions.at(i).entry);
            QCOMPARE(a.questions.at(i).answerAt, b.questions.at(i).answerAt);
        }
    }

    // Each of the 24 arrangements of the answers comes up about as often.
    void arrangementsAreUniform()
    {
        const ExamBank exam = bankOf(layoutBank(1, 0));
        const ExamPlan plan = exam.plan(ExamClass::A);
        std::mt19937_64 random(7);
        std::map<std::array<int, 4>, int> seen;
        const int draws = 24000;
        for (int i = 0; i < draws; ++i)
            ++seen[exam.draw(plan, random).questions.front().answerAt];
        QCOMPARE(seen.size(), std::size_t(24));
        for (const auto& [arrangement, times] : seen)
            QVERIFY2(times > 850 && times < 1150, qPrintable(QString::number(times)));
    }

    // The paper holds what it drew: a bank imported afterwards changes nothing.
    void bankReplacedAfterTheDraw()
    {
        const ExamBank exam = bankOf(layoutBank(40, 8));
        std::mt19937_64 random(3);
        const ExamPaper paper = exam.draw(exam.plan(ExamClass::A), random);
        const QList<ExamQuestion> before = paper.questions;

        TestFiles::write(DataFolder::bankFile(m_folder.path()), "[I]Z1\n[Q]new\n[A]n1\n[B]n2\n[C]n3\n[D]n4\n[P]\n");
        QVERIFY(QFile::remove(DataFolder::bankFile(m_folder.path())));
        for (qsizetype i = 0; i < paper.questions.size(); ++i) {
            const ExamQuestion& question = paper.questions.at(i);
            QCOMPARE(question.question, before.at(i).question);
            QCOMPARE(QString::fromUtf8(question.question), QStringLiteral("问") + QString::fromLatin1(question.code));
            QCOMPARE(QString::fromUtf8(question.answers[1]), layoutAnswer(QString::fromLatin1(question.code), 1));
        }
        // A second paper from the bank read before is still drawn from what was read.
        QCOMPARE(exam.draw(exam.plan(ExamClass::A), random).questions.size(), 40);
    }

    void figureSectionAndEncodingCarried()
    {
        QList<LayoutQuestion> questions{
            {QStringLiteral("F1"), QStringLiteral("A"), QStringLiteral("3.3.1"), true, QStringLiteral("LK0944.jpg")}};
        const ExamBank exam = bankOf(layoutBank(questions));
        std::mt19937_64 random(1);
        const ExamPaper paper = exam.draw(exam.plan(ExamClass::C), random);
        QCOMPARE(paper.questions.size(), 1);
        QCOMPARE(paper.questions.front().figureName, QStringLiteral("LK0944.jpg"));
        QCOMPARE(paper.questions.front().topSection, QByteArray("3"));
        QCOMPARE(paper.encoding, TextEncoding::Utf8);
        QCOMPARE(paper.text(paper.questions.front().question), QStringLiteral("问F1"));
    }
};

QTEST_GUILESS_MAIN(ExamPaperTest)
#include "tst_exampaper.moc"
