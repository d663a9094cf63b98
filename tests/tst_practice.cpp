#include <QTest>
class PracticeTest : public QObject { Q_OBJECT private slots: void placeholder() { QVERIFY(true); } };
QTEST_GUILESS_MAIN(PracticeTest)
#include "tst_practice.moc"
