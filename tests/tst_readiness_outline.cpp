// The chapters of a readiness outline, each with its questions in file order,
// the questions of no chapter apart, and the state of each chapter that
// readinessOf reads off them.
#include "ExamTestBanks.h"
#include "readiness/Readiness.h"

#include <QTest>

#include <cmath>
#include <memory>

using Numbers = QList<qsizetype>;

namespace {

// One question a section, coded Q1, Q2, … in file order; an empty section
// gives a question of no chapter.
std::shared_ptr<const Bank> bankOfSections(const QStringList& sections)
{
    QList<LayoutQuestion> questions;
    for (qsizetype i = 0; i < sections.size(); ++i) {
        LayoutQuestion& question = questions.emplace_back();
        question.code = QStringLiteral("Q%1").arg(i + 1);
        question.key = QStringLiteral("A");
        question.section = sections.at(i);
    }
    return std::make_shared<const Bank>(Bank::fromContent(layoutBank(questions)));
}

constexpr qint64 Today = 2461000;

// Recalled for sure today: answered today, right, with a stability of years.
MemoryRecord known(const QString& code)
{
    return MemoryRecord{code, 3650, 5, Today, Today + 3000, 5, 0, 0, true, true};
}

} // namespace

class ReadinessOutlineTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chaptersAndTheirQuestions_data()
    {
        QTest::addColumn<QStringList>("sections");
        QTest::addColumn<Numbers>("knownQuestions");
        QTest::addColumn<QStringList>("chapters");
        QTest::addColumn<QList<Numbers>>("chapterQuestions");
        QTest::addColumn<Numbers>("unchaptered");
        QTest::addColumn<QList<int>>("knownByChapter");
        // Each question unseen at the prior of one in two, or known for sure.
        QTest::addColumn<QList<double>>("meanChances");

        QTest::newRow("chapters by number, questions in file order")
            << QStringList{"10.1.1", "2.1.1", "10.2.1", "", "2.3.1", "1.1.1"} << Numbers{1, 2, 3}
            << QStringList{"1", "2", "10"} << QList<Numbers>{{5}, {1, 4}, {0, 2}} << Numbers{3} << QList<int>{0, 1, 1}
            << QList<double>{0.5, 0.75, 0.75};
        QTest::newRow("numbers before other names")
            << QStringList{"B.1", "3.1", "A.2", "3.2"} << Numbers{0, 1, 3} << QStringList{"3", "A", "B"}
            << QList<Numbers>{{1, 3}, {2}, {0}} << Numbers{} << QList<int>{2, 0, 1} << QList<double>{1, 0.5, 1};
        QTest::newRow("no section codes") << QStringList{"", ""} << Numbers{0} << QStringList{} << QList<Numbers>{}
                                          << Numbers{0, 1} << QList<int>{} << QList<double>{};
    }
    void chaptersAndTheirQuestions()
    {
        QFETCH(QStringList, sections);
        QFETCH(Numbers, knownQuestions);
        QFETCH(QStringList, chapters);
        QFETCH(QList<Numbers>, chapterQuestions);
        QFETCH(Numbers, unchaptered);
        QFETCH(QList<int>, knownByChapter);
        QFETCH(QList<double>, meanChances);

        const ReadinessOutline outline(bankOfSections(sections));
        QCOMPARE(outline.chapters(), chapters);
        for (qsizetype chapter = 0; chapter < chapters.size(); ++chapter)
            QCOMPARE(outline.questionsOf(chapter), chapterQuestions.at(chapter));
        QCOMPARE(outline.unchaptered(), unchaptered);

        QHash<QString, MemoryRecord> memory;
        for (const qsizetype number : knownQuestions) {
            const QString code = outline.questions().at(number).code;
            memory.insert(code, known(code));
        }
        const Readiness readiness = readinessOf(outline, ReadinessRecord{memory, 0, Today, {}, {}});
        QCOMPARE(readiness.chapters.size(), chapters.size());
        for (qsizetype chapter = 0; chapter < chapters.size(); ++chapter) {
            const ChapterState& state = readiness.chapters.at(chapter);
            QCOMPARE(state.chapter, chapters.at(chapter));
            QCOMPARE(state.questions, int(chapterQuestions.at(chapter).size()));
            QCOMPARE(state.known, knownByChapter.at(chapter));
            QVERIFY2(std::abs(state.meanChance - meanChances.at(chapter)) <= 1e-9,
                     qPrintable(QString::number(state.meanChance, 'g', 17)));
        }
    }
};

QTEST_GUILESS_MAIN(ReadinessOutlineTest)
#include "tst_readiness_outline.moc"
