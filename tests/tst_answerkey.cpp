/*
 * Checks how the text of an answer key becomes a set of right answers, and how that set behaves as
 * a value. A table pairs key texts with the letters and the multiple flag expected of them, and
 * one test function runs once per row. The set is compared through its letters, which come out in
 * the order A to D however the key was written; a key that cannot be used gives an empty set. The
 * other tests need no table.
 */
#include "bank/AnswerKey.h"

#include <QTest>

class AnswerKeyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs rightAnswers() once per row. The column names and types have to match its
    // QFETCH lines. A key with one letter is not multiple, and neither is an unusable one.
    void rightAnswers_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("right");
        QTest::addColumn<bool>("multiple");

        QTest::newRow("A") << "A"
                           << "A" << false;
        QTest::newRow("B alone") << "B"
                                 << "B" << false;
        QTest::newRow("AB") << "AB"
                            << "AB" << true;
        QTest::newRow("ABC") << "ABC"
                             << "ABC" << true;
        QTest::newRow("ABCD") << "ABCD"
                              << "ABCD" << true;
        QTest::newRow("AC") << "AC"
                            << "AC" << true;
        QTest::newRow("BCD, A is wrong") << "BCD"
                                         << "BCD" << true;
        QTest::newRow("any order") << "DB"
                                   << "BD" << true;
        QTest::newRow("small letters") << "ba"
                                       << "AB" << true;
        // Small letters count when the whole key is small, as in "ba" above; mixing the two cases
        // voids the key.
        QTest::newRow("mixed case is no key") << "aB"
                                              << "" << false;
        QTest::newRow("blank between") << "A C"
                                       << "AC" << true;
        QTest::newRow("comma between") << "A,C"
                                       << "AC" << true;
        // A repeated letter counts once: five characters give four answers.
        QTest::newRow("letter twice") << "ABCDA"
                                      << "ABCD" << true;
        QTest::newRow("blanks around") << " \tC "
                                       << "C" << false;
        QTest::newRow("full-width letters") << QStringLiteral("ＢＣ") << "BC" << true;
        QTest::newRow("full-width small letter") << QStringLiteral("ａ") << "A" << false;
        QTest::newRow("full-width comma between") << QStringLiteral("A，C") << "AC" << true;
        QTest::newRow("enumeration comma between") << QStringLiteral("A、B、D") << "ABD" << true;
        QTest::newRow("comma and blank between") << "A, B"
                                                 << "AB" << true;
        QTest::newRow("ideographic blank between") << QStringLiteral("A\u3000D") << "AD" << true;

        // No key: the question cannot be scored.
        QTest::newRow("letter outside A to D") << "E"
                                               << "" << false;
        QTest::newRow("other letter") << "X"
                                      << "" << false;
        QTest::newRow("digit") << "1"
                               << "" << false;
        // One bad letter voids the whole key, so "EB" gives nothing rather than B.
        QTest::newRow("outside letter beside a key letter") << "EB"
                                                            << "" << false;
        QTest::newRow("letters inside a word") << "Bad"
                                               << "" << false;
        QTest::newRow("empty") << ""
                               << "" << false;
        QTest::newRow("only blanks") << " \t "
                                     << "" << false;
        QTest::newRow("Chinese text") << QStringLiteral("全选") << "" << false;
        // A separator has to stand between two letters; at either end it voids the key.
        QTest::newRow("separator first") << ",A"
                                         << "" << false;
        QTest::newRow("separator last") << "A,"
                                        << "" << false;
        QTest::newRow("other punctuation") << "A;B"
                                           << "" << false;
    }

    void rightAnswers()
    {
        QFETCH(QString, key);
        QFETCH(QString, right);
        QFETCH(bool, multiple);
        const AnswerSet set = AnswerKey::rightAnswers(key);
        QCOMPARE(set.letters(), right);
        QCOMPARE(set.isMultiple(), multiple);
    }

    // This differs from reading an empty key text, which gives the empty set.
    void noKeyMeansAnswerA() { QCOMPARE(AnswerKey::withoutKey().letters(), QStringLiteral("A")); }

    void setOperations()
    {
        AnswerSet set;
        QVERIFY(set.isEmpty());
        // The numbers 0 to 3 stand for A to D, so adding 3 and then 1 gives "BD", in letter order
        // and not in order of adding.
        set = set.with(3).with(1);
        QCOMPARE(set.letters(), QStringLiteral("BD"));
        QCOMPARE(set.count(), 2);
        QVERIFY(set.contains(1) && set.contains(3) && !set.contains(0));
        // without() leaves the set it is called on as it was: the next line still finds both
        // answers in it.
        QCOMPARE(set.without(3), AnswerSet::only(1));
        QVERIFY(set != AnswerSet::only(1));
        // Bits 0 to 3 are the four answers; the upper four bits of 0xFF must be dropped.
        QCOMPARE(AnswerSet::fromBits(0xFF).letters(), QStringLiteral("ABCD"));
    }
};

QTEST_GUILESS_MAIN(AnswerKeyTest)
#include "tst_answerkey.moc"
