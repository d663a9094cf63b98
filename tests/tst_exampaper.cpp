/*
 * Checks how an exam paper is planned and drawn from a question bank: the mix of question kinds,
 * the pass mark, what is left out, and whether the draw is fair and repeatable. Bank text made by
 * layoutBank is parsed into a Bank, an ExamPool sorts its questions, a plan for an exam class
 * fixes the counts, and a draw with a seeded random engine yields the paper. The seeds are fixed,
 * so a failing draw can be run again. Statistical tests judge many papers together, the others
 * compare single papers with exact results.
 */
#include "ExamTestBanks.h"
#include "exam/ExamPool.h"

#include <QSet>
#include <QStringList>
#include <QTest>

#include <cmath>
#include <map>
#include <memory>

// The tests share no state: each builds its own pool and random engine, so they can run alone or
// in a different order. Qt Test pairs a slot with the one of the same name ending in "_data" and
// runs it once for each row.
class ExamPaperTest : public QObject
{
    Q_OBJECT

private:
    // Goes through the bank's parser, so the tests feed a pool the bytes of a bank file and not
    // ready-made questions.
    static ExamPool poolOf(const QByteArray& bytes)
    {
        return ExamPool(std::make_shared<const Bank>(Bank::fromContent(bytes)));
    }

private Q_SLOTS:
    void composition_data()
    {
        // QFETCH finds a column by this name and type at run time; a mismatch shows up only when
        // the test runs. The values of a row must be streamed in the order of the columns.
        QTest::addColumn<ExamClass>("examClass");
        QTest::addColumn<int>("singlesInBank");
        QTest::addColumn<int>("multiplesInBank");
        // single, multiple, minutes, pass mark
        QTest::addColumn<QList<int>>("paper");
        // singles fill multiple, multiples fill single, short paper
        QTest::addColumn<QList<bool>>("flags");

        using Ints = QList<int>;
        using Flags = QList<bool>;
        // The full paper of class A: 32 + 8 = 40 questions, 40 minutes, 30 right answers to pass.
        QTest::newRow("A, enough") << ExamClass::A << 500 << 100 << Ints{32, 8, 40, 30} << Flags{false, false, false};
        QTest::newRow("B, enough") << ExamClass::B << 500 << 100 << Ints{45, 15, 60, 45} << Flags{false, false, false};
        QTest::newRow("C, enough") << ExamClass::C << 500 << 100 << Ints{70, 20, 90, 70} << Flags{false, false, false};
        // The boundary: 70 and 20 are exactly what the paper needs, so no flag may be set. One
        // single-answer question fewer gives the last row.
        QTest::newRow("C, just enough") << ExamClass::C << 70 << 20 << Ints{70, 20, 90, 70}
                                        << Flags{false, false, false};
        // Five of the 8 multiple-answer places stay empty and go to single-answer questions: 32 +
        // 5 = 37. The total is still 40, so the pass mark stays 30 and the paper is not short.
        QTest::newRow("A, too few multiple")
            << ExamClass::A << 500 << 3 << Ints{37, 3, 40, 30} << Flags{true, false, false};
        QTest::newRow("B, no multiple") << ExamClass::B << 500 << 0 << Ints{60, 0, 60, 45} << Flags{true, false, false};
        // The other direction: 60 of the 70 single-answer places go to multiple-answer questions,
        // 20 + 60 = 80.
        QTest::newRow("C, too few single")
            << ExamClass::C << 10 << 200 << Ints{10, 80, 90, 70} << Flags{false, true, false};
        // 30 × 25 / 40 = 18.75, hence 19. The time is not scaled. Neither kind has questions to
        // spare, so no fill flag is set.
        QTest::newRow("A, too few questions: 30 of 40 becomes 19 of 25, rounded up")
            << ExamClass::A << 20 << 5 << Ints{20, 5, 40, 19} << Flags{false, false, true};
        // Both at once: the 3 spare single-answer questions fill places, yet 37 questions remain
        // short of 40. The pass mark is 30 × 37 / 40 = 27.75, hence 28.
        QTest::newRow("A, too few questions and too few multiple")
            << ExamClass::A << 35 << 2 << Ints{35, 2, 40, 28} << Flags{true, false, true};
        // 45 / 60 = 0.75 rounds up to 1, so even the smallest paper needs a right answer.
        QTest::newRow("B, one question") << ExamClass::B << 1 << 0 << Ints{1, 0, 60, 1} << Flags{false, false, true};
        // 70 × 9 / 90 is exactly 7; a rounding that adds one regardless would give 8.
        QTest::newRow("C, scaled pass mark exact")
            << ExamClass::C << 9 << 0 << Ints{9, 0, 90, 7} << Flags{false, false, true};
        // 70 × 89 / 90 = 69.2 rounds up to 70, so a paper one question short keeps the full pass
        // mark.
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
        // The outer parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE((QList<int>{plan.single, plan.multiple, plan.minutes, plan.passMark}), paper);
        QCOMPARE((QList<bool>{plan.singlesFillMultiple, plan.multiplesFillSingle, plan.shortPaper}), flags);
        QVERIFY(plan.canStart());
        // The rules in the plan stay those of the full class even when the paper is short: with
        // one question in the bank they still state the full number.
        QCOMPARE(plan.rules.questions, ExamRules::of(examClass).questions);
    }

    void cannotStart_data()
    {
        // A separate column, because empty bytes alone cannot tell a pool without a bank from a
        // pool whose bank is empty.
        QTest::addColumn<bool>("hasBank");
        QTest::addColumn<QByteArray>("bank");
        QTest::addColumn<ExamPlan::Obstacle>("obstacle");

        QTest::newRow("no bank") << false << QByteArray() << ExamPlan::Obstacle::NoBank;
        QTest::newRow("empty bank") << true << QByteArray() << ExamPlan::Obstacle::NoQuestion;
        QTest::newRow("only questions without [D]") << true << layoutBank(0, 0, 3) << ExamPlan::Obstacle::NoQuestion;
        // A complete block except for its [I] line.
        QTest::newRow("no code line") << true << QByteArray("[Q]q\n[A]a\n[D]d\n[P]\n")
                                      << ExamPlan::Obstacle::NoQuestion;
    }

    void cannotStart()
    {
        QFETCH(bool, hasBank);
        QFETCH(QByteArray, bank);
        QFETCH(ExamPlan::Obstacle, obstacle);
        std::mt19937_64 random(1);
        const ExamPool exam = hasBank ? poolOf(bank) : ExamPool();
        QCOMPARE(exam.hasBank(), hasBank);
        const ExamPlan plan = exam.plan(ExamClass::A);
        QCOMPARE(plan.obstacle, obstacle);
        QVERIFY(!plan.canStart());
        // Drawing from a plan that cannot start must give an empty paper, also where the pool has
        // no bank at all.
        QVERIFY(exam.draw(plan, random).questions.isEmpty());
    }

    // Questions that cannot be asked are counted, never drawn.
    void leftOutQuestions()
    {
        QByteArray bytes = layoutBank(3, 1, 5000);
        bytes += layoutBank(2, 0); // S1 and S2 again
        // The key is part of the code too, so different keys give different codes and none of
        // these adds to the duplicates counted below.
        for (const QString& key : {QStringLiteral("E"), QStringLiteral(""), QStringLiteral("Bad")})
            bytes += layoutBank({{QStringLiteral("K") + key, key, QStringLiteral("1.1.1"), true, QString()}});
        const ExamPool exam = poolOf(bytes);
        QCOMPARE(exam.singleCount(), 3);
        QCOMPARE(exam.multipleCount(), 1);
        const ExamPlan plan = exam.plan(ExamClass::A);
        QCOMPARE(plan.withoutAnswerD, 5000);
        QCOMPARE(plan.unreadableKeys, 3);
        QCOMPARE(plan.droppedDuplicates, 2);
        QCOMPARE(plan.questions(), 4);
        // 30 × 4 / 40 = 3: the pass mark follows the questions that can be asked, not the
        // thousands left out.
        QCOMPARE(plan.passMark, 3);
        std::mt19937_64 random(5);
        const ExamPaper paper = exam.draw(plan, random);
        QSet<QByteArray> codes;
        for (const PaperQuestion& question : paper.questions)
            codes.insert(question.question.code);
        // The plan takes the whole pool, 3 + 1 questions, so this set is the same for every seed.
        QCOMPARE(codes, (QSet<QByteArray>{"S1", "S2", "S3", "M1"}));
    }

    // No repeats, single-answer questions first, every question's answers a
    // rearrangement of its own with its key kept.
    void drawnPaper()
    {
        // More of each kind than the 32 and 8 the paper takes, so that the draw has a real choice.
        const ExamPool exam = poolOf(layoutBank(50, 20));
        for (std::uint64_t seed = 0; seed < 20; ++seed) {
            std::mt19937_64 random(seed);
            const ExamPaper paper = exam.draw(exam.plan(ExamClass::A), random);
            QCOMPARE(paper.questions.size(), 40);
            QSet<QByteArray> entries;
            for (qsizetype i = 0; i < paper.questions.size(); ++i) {
                const PaperQuestion& question = paper.questions.at(i);
                const QString code = QString::fromLatin1(question.question.code);
                entries.insert(question.question.entry);
                QCOMPARE(question.isMultiple(), i >= 32);
                QCOMPARE(code.front(), i >= 32 ? u'M' : u'S');
                // Four places holding four different values from 0 to 3 are a permutation: no
                // answer is lost or shown twice.
                QCOMPARE(QSet<int>(question.answerAt.begin(), question.answerAt.end()), (QSet<int>{0, 1, 2, 3}));
                // The key keeps the bank's own letters; only rightPositions() follows the
                // rearrangement.
                QCOMPARE(question.question.rightAnswers.letters(),
                         QString::fromLatin1(question.isMultiple() ? "AC" : "A"));
                for (int position = 0; position < 4; ++position) {
                    const QString shown = QString::fromUtf8(question.shownAnswer(position));
                    // Works out the right positions from the text on show, independently of
                    // rightPositions(). If answer A stands at position 1 and answer C at position
                    // 0, a single-answer question has only position 1 right, a multiple-answer one
                    // both.
                    const bool right
                        = shown == layoutAnswer(code, 0) || (question.isMultiple() && shown == layoutAnswer(code, 2));
                    QCOMPARE(question.rightPositions().contains(position), right);
                }
            }
            QCOMPARE(entries.size(), 40);
        }
    }

    // Over 5,000 seeded papers of each class: the counts are exact, every
    // question of the bank appears, also in the first place of its kind, and
    // each question's frequency lies within 5 sigma of what its pool gives
    // (a binomial of the papers, with the paper's share of the pool).
    void drawsOverManyPapers_data()
    {
        QTest::addColumn<ExamClass>("examClass");
        QTest::addColumn<int>("singles");
        QTest::addColumn<int>("multiples");
        QTest::newRow("A") << ExamClass::A << 150 << 100;
        QTest::newRow("B") << ExamClass::B << 150 << 100;
        QTest::newRow("C") << ExamClass::C << 150 << 100;
        // All 12 multiple-answer questions are in every paper, and 78 of the 300 others fill the
        // rest.
        QTest::newRow("C, too few multiple") << ExamClass::C << 300 << 12;
    }

    void drawsOverManyPapers()
    {
        QFETCH(ExamClass, examClass);
        QFETCH(int, singles);
        QFETCH(int, multiples);
        const ExamPool exam = poolOf(layoutBank(singles, multiples));
        const ExamPlan plan = exam.plan(examClass);
        // One engine runs on through all the rounds; seeding it anew in each would draw the same
        // paper 5,000 times.
        std::mt19937_64 random(20250601 + std::uint64_t(examClass));
        QHash<QByteArray, int> times;
        QSet<QByteArray> firstOfKind;
        const int papers = 5000;
        for (int round = 0; round < papers; ++round) {
            const ExamPaper paper = exam.draw(plan, random);
            QCOMPARE(paper.questions.size(), plan.questions());
            int multiple = 0;
            QSet<QByteArray> codes;
            for (const PaperQuestion& question : paper.questions) {
                codes.insert(question.question.code);
                multiple += question.isMultiple() ? 1 : 0;
                ++times[question.question.code];
            }
            QCOMPARE(codes.size(), plan.questions());
            QCOMPARE(multiple, plan.multiple);
            firstOfKind.insert(paper.questions.front().question.code);
            // The single-answer questions come first, so plan.single is the index of the first
            // multiple-answer one. This needs at least one of them in the plan, which each row
            // provides.
            firstOfKind.insert(paper.questions.at(plan.single).question.code);
        }
        QCOMPARE(times.size(), singles + multiples);
        // Catches what the frequencies cannot: a fair choice left in bank order would never put
        // the bank's last question first.
        QCOMPARE(firstOfKind.size(), singles + multiples);
        for (auto it = times.cbegin(); it != times.cend(); ++it) {
            const bool single = it.key().startsWith('S');
            const double share = single ? double(plan.single) / singles : double(plan.multiple) / multiples;
            const double expected = papers * share;
            // With 78 of 300 drawn, 1,300 times are expected and sigma is about 31, so up to about
            // 155 off is accepted. With 12 of 12 the share is 1 and sigma 0: each must come up
            // exactly 5,000 times.
            const double sigma = std::sqrt(papers * share * (1 - share));
            QVERIFY2(std::abs(it.value() - expected) <= 5 * sigma,
                     qPrintable(QStringLiteral("%1 drawn %2 times, %3 expected")
                                    .arg(QString::fromLatin1(it.key()))
                                    .arg(it.value())
                                    .arg(expected)));
        }
    }

    void sameSeedSamePaper()
    {
        // Two engines, since a draw advances the one it uses. The two pools are built separately
        // as well, so equal papers cannot come from shared state.
        std::mt19937_64 one(99);
        std::mt19937_64 two(99);
        const ExamPool first = poolOf(layoutBank(300, 200));
        const ExamPool second = poolOf(layoutBank(300, 200));
        const ExamPaper a = first.draw(first.plan(ExamClass::B), one);
        const ExamPaper b = second.draw(second.plan(ExamClass::B), two);
        QCOMPARE(a.questions.size(), 60);
        for (qsizetype i = 0; i < a.questions.size(); ++i) {
            QCOMPARE(a.questions.at(i).question.entry, b.questions.at(i).question.entry);
            QCOMPARE(a.questions.at(i).answerAt, b.questions.at(i).answerAt);
        }
    }

    // A printed paper's number draws that paper again in every later version
    // of the program and on every platform it is built for: the draw for a
    // number is pinned here. A change of the draw, or of the standard
    // library's std::sample or std::shuffle, fails it, and would make the
    // papers already printed unrepeatable.
    void numberedPaperStaysTheSame()
    {
        // The expected text below belongs to a bank of exactly this size and content; changing
        // either changes the draw.
        const ExamPool exam = poolOf(layoutBank(40, 10));
        const ExamPaper paper = exam.drawNumbered(123456789);
        QCOMPARE(paper.number, quint32(123456789));
        QCOMPARE(paper.plan.examClass, ExamClass::A);
        QStringList drawn;
        for (const PaperQuestion& question : paper.questions) {
            QString arrangement;
            // Spells the arrangement as letters: 3, 1, 2, 0 becomes "DBCA".
            for (const int answer : question.answerAt)
                arrangement += QChar(u'A' + answer);
            drawn.append(QString::fromLatin1(question.question.code) + u':' + arrangement);
        }
        // Joined in paper order, so the order of the questions is pinned along with their choice
        // and arrangements: 32 S codes, then 8 M codes.
        QCOMPARE(drawn.join(u' '),
                 QStringLiteral("S18:DBCA S29:BDCA S31:BADC S30:BDCA S1:CBAD S34:BDCA S38:CADB S39:DBCA S24:DBCA "
                                "S11:DACB S15:CABD S21:BCAD S33:BADC S26:CDAB S36:DABC S4:DCBA S20:CDBA S16:CABD "
                                "S28:DABC S7:DABC S13:DABC S5:BADC S37:DBAC S35:ABDC S27:CBDA S40:ADBC S12:BCAD "
                                "S17:DACB S22:DBCA S10:ADCB S25:ACBD S3:DACB M2:ACDB M10:ABCD M8:BCDA M3:ADCB "
                                "M7:CABD M9:CDBA M6:BDAC M1:DBAC"));
    }

    // Each of the 24 arrangements of the answers comes up about as often.
    void arrangementsAreUniform()
    {
        const ExamPool exam = poolOf(layoutBank(1, 0));
        const ExamPlan plan = exam.plan(ExamClass::A);
        std::mt19937_64 random(7);
        std::map<std::array<int, 4>, int> seen;
        // 1,000 are expected for each arrangement, with a sigma of about 31; the limits of 850 and
        // 1,150 lie nearly 5 sigma away.
        const int draws = 24000;
        for (int i = 0; i < draws; ++i)
            ++seen[exam.draw(plan, random).questions.front().answerAt];
        // Needed beside the loop below, which visits only arrangements that occurred and would
        // miss one that never did.
        QCOMPARE(seen.size(), std::size_t(24));
        for (const auto& [arrangement, times] : seen)
            QVERIFY2(times > 850 && times < 1150, qPrintable(QString::number(times)));
    }

    // The paper holds copies of what it drew: the bank may go.
    void paperOutlivesTheBank()
    {
        auto bank = std::make_shared<const Bank>(Bank::fromContent(layoutBank(40, 8)));
        std::mt19937_64 random(3);
        // Held in an optional so that the pool can be destroyed before the paper. Both resets must
        // come before the texts are read, or the test would prove nothing.
        std::optional<ExamPool> exam(std::in_place, bank);
        bank.reset();
        const ExamPaper paper = exam->draw(exam->plan(ExamClass::A), random);
        exam.reset();
        QCOMPARE(paper.questions.size(), 40);
        for (const PaperQuestion& question : paper.questions) {
            const QString code = QString::fromLatin1(question.question.code);
            QCOMPARE(QString::fromUtf8(question.question.text), QStringLiteral("问") + code);
            QCOMPARE(QString::fromUtf8(question.question.answers[1]), layoutAnswer(code, 1));
        }
    }

    void figureSectionAndEncodingCarried()
    {
        QList<LayoutQuestion> questions{
            {QStringLiteral("F1"), QStringLiteral("A"), QStringLiteral("3.3.1"), true, QStringLiteral("LK0944.jpg")}};
        const ExamPool exam = poolOf(layoutBank(questions));
        std::mt19937_64 random(1);
        const ExamPaper paper = exam.draw(exam.plan(ExamClass::C), random);
        QCOMPARE(paper.questions.size(), 1);
        const Question& question = paper.questions.front().question;
        QCOMPARE(question.figureName(), QStringLiteral("LK0944.jpg"));
        // The part of "3.3.1" before the first dot.
        QCOMPARE(question.topSection(), QByteArray("3"));
        // The questions hold raw bytes, so the paper must carry the encoding for text() to decode
        // them without the bank.
        QCOMPARE(paper.encoding, TextEncoding::Utf8);
        QCOMPARE(paper.text(question.text), QStringLiteral("问F1"));
    }
};

// Runs without a GUI application, enough here as the figure is checked by name and not loaded.
QTEST_GUILESS_MAIN(ExamPaperTest)
#include "tst_exampaper.moc"
