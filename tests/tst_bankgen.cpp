#include "BankGenerator.h"
#include "QuestionBank.h"
#include "TestFiles.h"

#include <QTemporaryDir>
#include <QTest>

// The benchmarks time lookups of entries they expect in a generated bank; a
// generator that writes other codes or broken blocks would make them time a
// missing entry without a word.
class BankGeneratorTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void readsBackWithTheReader_data()
    {
        QTest::addColumn<qsizetype>("questions");
        QTest::newRow("one question") << qsizetype(1);
        QTest::newRow("codes past four digits") << qsizetype(10001);
    }

    void readsBackWithTheReader()
    {
        QFETCH(qsizetype, questions);
        const QString path = m_dir.filePath(QStringLiteral("data.txt"));
        BankGenerator::writeBank(path, questions);
        const QuestionBank bank(path);

        QList<QByteArray> all;
        bank.ReadAllList(all);
        QCOMPARE(all.size(), questions);
        QCOMPARE(all.first(), QByteArray("[I]LK0001"));
        QCOMPARE(all.last(), BankGenerator::questionEntry(questions));

        QByteArrayList tags;
        bank.ReadQuestionBlock(all.last(), [&](QByteArrayView tag, QByteArrayView) { tags.append(tag.toByteArray()); });
        QCOMPARE(tags, (QByteArrayList{"[I]", "[Q]", "[A]", "[B]", "[C]", "[D]"}));
    }

    void linesAndLengths()
    {
        const QByteArray bank = BankGenerator::generate(2000);
        QCOMPARE(bank.count('\n'), bank.count("\r\n"));
        QCOMPARE(bank.count('\r'), bank.count("\r\n"));
        for (const QByteArray& line : bank.split('\n')) {
            const QByteArray tag = line.left(3);
            const qsizetype length = line.size() - 4; // tag and CR
            if (tag == "[Q]") {
                QVERIFY2(length >= BankGenerator::ShortestQuestion && length <= BankGenerator::LongestQuestion,
                         line.constData());
            } else if (tag == "[A]" || tag == "[B]" || tag == "[C]" || tag == "[D]") {
                QVERIFY2(length >= BankGenerator::ShortestAnswer && length <= BankGenerator::LongestAnswer,
                         line.constData());
            }
            if (length > 0)
                QVERIFY2(static_cast<unsigned char>(line.at(line.size() - 2)) > 32, line.constData());
        }
    }

    void sameSeedSameBytes()
    {
        QCOMPARE(BankGenerator::generate(50, 7), BankGenerator::generate(50, 7));
        QVERIFY(BankGenerator::generate(50, 7) != BankGenerator::generate(50, 8));
    }
};

QTEST_GUILESS_MAIN(BankGeneratorTest)
#include "tst_bankgen.moc"
