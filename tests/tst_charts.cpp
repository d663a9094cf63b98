/*
 * Checks the painted charts in three ways, without showing a window: through layoutFaults() on the
 * texts they report, through the Chart::Content they build, and through the pixels of a grabbed
 * picture. The layout check is itself tried on hand-made text boxes, because the chart tests take
 * an empty fault list as proof. Pixel tests turn values into positions with Chart::layOut(), given
 * the same content, font and size as the chart under test. The text size is shared by the whole
 * application, so a test sets it before it measures or builds anything, and cleanup() puts it
 * back.
 */
#include "LayoutCheck.h"
#include "app/TextSize.h"
#include "app/widgets/ChartLayout.h"
#include "app/widgets/DayTicks.h"
#include "app/widgets/ReadinessCharts.h"

#include <QApplication>
#include <QDateTime>
#include <QImage>
#include <QTest>

#include <memory>

namespace {

// A widget that says it draws the texts it is given, to be checked.
class TextsFixture
    : public QWidget
    , public DrawnTexts
{
public:
    explicit TextsFixture(QWidget* parent)
        : QWidget(parent)
    {
        // layoutFaults() starts a fault with the object name of the widget concerned, and the test
        // looks for this name.
        setObjectName(QStringLiteral("fixture"));
    }
    // Filled by the test after construction. The boxes are compared with the fixture's own size,
    // not the window's.
    QList<DrawnText> texts;
    QList<DrawnText> drawnTexts() const override { return texts; }
};

// A chart of a given content, for the core alone.
class ContentChart : public PaintedChart
{
public:
    explicit ContentChart(Chart::Content content)
        : m_shown(std::move(content))
    {
        // Has to be called here and not in a base constructor: only now do virtual calls reach
        // this class's build(), and m_shown already holds the content that build() returns.
        refresh();
    }

protected:
    Chart::Content build() const override { return m_shown; }

private:
    Chart::Content m_shown;
};

// The time is local, like the days on the axis, so the expected labels hold in whatever time zone
// the test runs.
qint64 localMs(int year, int month, int day, int hour)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0)).toMSecsSinceEpoch();
}

QList<ChapterState> chapters(int count)
{
    QList<ChapterState> chapters;
    // The third value runs 1 to 10 and then 0, so it never exceeds the 10 before it: nine chapters
    // give 1 to 9, while sixty also meet both ends, 10 at chapter 10 and 0 at chapter 11.
    for (int i = 1; i <= count; ++i)
        chapters.append(ChapterState{QString::number(i), 10, i % 11, 0.5});
    return chapters;
}

QStringList textsOf(const PaintedChart& chart)
{
    QStringList texts;
    for (const DrawnText& text : chart.drawnTexts())
        texts << text.text;
    return texts;
}

// Tells the data-driven test which chart to build; the column of the other chart stays empty in
// that row.
enum class Kind { Chapters, History };

} // namespace

// Lets Kind be a column of test data. The macro specialises a Qt template, so it has to stand
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Kind)

// The painted charts: the texts they draw are seen by the layout check, and
// are whole and apart at every text size; the days of the time axis.
class ChartsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The window's font from the start: the boxes of the cases below are
    // measured in it.
    void initTestCase() { applyTextSize(100); }
    // Runs after each data row, a failed one too, so a row that set another text size does not
    // change the font the next test measures in.
    void cleanup() { applyTextSize(100); }

    void layoutCheckSeesDrawnTexts_data()
    {
        QTest::addColumn<QList<QRect>>("boxes");
        QTest::addColumn<QString>("fault"); // empty for none
        // Boxes are derived from the font's real metrics, so each case is off by a known pixel or
        // two whatever font the system has.
        const int line = QFontMetrics(QApplication::font()).height();
        const int wide = QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("100%"));
        QTest::newRow("whole and apart") << QList<QRect>{{0, 0, wide, line}, {wide + 2, 0, wide, line}} << QString();
        QTest::newRow("narrower than its text") << QList<QRect>{{0, 0, wide - 2, line}} << QStringLiteral("cuts");
        QTest::newRow("lower than its text") << QList<QRect>{{0, 0, wide, line - 2}} << QStringLiteral("cuts");
        // Starting at 190 in a fixture 200 wide, the text runs over the fixture's edge but stays
        // within the window's 300, so only the fixture's own bound is broken.
        QTest::newRow("out at the side") << QList<QRect>{{190, 0, wide, line}} << QStringLiteral("outside itself");
        // The first box ends at column wide - 1, where the second begins, half a line lower: an
        // overlap one pixel wide has to be enough.
        QTest::newRow("one over the other")
            << QList<QRect>{{0, 0, wide, line}, {wide - 1, line / 2, wide, line}} << QStringLiteral("over");
    }

    // A text a widget draws is checked as a label would be.
    void layoutCheckSeesDrawnTexts()
    {
        QFETCH(QList<QRect>, boxes);
        QFETCH(QString, fault);
        QWidget window;
        window.resize(300, 200);
        auto* fixture = new TextsFixture(&window);
        fixture->setGeometry(0, 0, 200, 100);
        for (const QRect& box : boxes)
            fixture->texts.append({box, QStringLiteral("100%"), QApplication::font()});
        const QStringList faults = layoutFaults(&window);
        if (fault.isEmpty()) {
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        } else {
            // Exactly one fault: a box that is wrong in one way must not set off the other checks
            // as well.
            QVERIFY2(faults.size() == 1, qPrintable(faults.join(u'\n')));
            QVERIFY2(faults.constFirst().contains(fault), qPrintable(faults.constFirst()));
            QVERIFY2(faults.constFirst().startsWith(QStringLiteral("fixture")), qPrintable(faults.constFirst()));
        }
    }

    void textsWholeAtEveryTextSize_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QList<ChapterState>>("chapterStates");
        QTest::addColumn<QList<MockPoint>>("history");
        QTest::addColumn<int>("percent");
        // A row lists only texts that must be there; further ones are allowed, so a label missing
        // from this list is not thereby expected to be absent.
        QTest::addColumn<QStringList>("shown"); // drawn at the least size
        const QStringList percents{"0%", "20%", "40%", "60%", "80%", "100%"};
        const QStringList nine{"1", "2", "3", "4", "5", "6", "7", "8", "9"};
        // The A and C mocks with the pass chance given before them, the B one kept before that was kept.
        const QList<MockPoint> threeClasses{{ExamClass::C, localMs(2026, 12, 3, 20), 0.6, false, 0.2},
                                            {ExamClass::A, localMs(2026, 12, 7, 9), 0.8, true, 0.55},
                                            {ExamClass::B, localMs(2026, 12, 10, 9), 0.75, true, std::nullopt},
                                            {ExamClass::A, localMs(2026, 12, 13, 21), 0.85, true, 0.7}};
        // The eight cases are repeated for each text size. In the expressions below, + binds
        // tighter than <<, so the joined lists go in as one column.
        for (const int percent : TextSizes) {
            QTest::addRow("nine chapters at %d%%", percent)
                << Kind::Chapters << chapters(9) << QList<MockPoint>() << percent
                << QStringList{"各章已掌握", "章", "已掌握"} + nine + percents;
            QTest::addRow("no chapter at %d%%", percent)
                << Kind::Chapters << QList<ChapterState>() << QList<MockPoint>() << percent
                << QStringList{"各章已掌握", "章", "已掌握"} + percents;
            // With sixty chapters only the first number is required, as an axis this full need not
            // label every bar.
            QTest::addRow("sixty chapters at %d%%", percent)
                << Kind::Chapters << chapters(60) << QList<MockPoint>() << percent << QStringList{"1", "已掌握"};
            // A chapter number of 20 digits is expected cut to its first 12 and an ellipsis, so
            // one long name cannot claim the room of the whole axis.
            QTest::addRow("a long chapter number at %d%%", percent)
                << Kind::Chapters
                << QList<ChapterState>{{QStringLiteral("1"), 4, 1, 0.5},
                                       {QStringLiteral("12345678901234567890"), 4, 2, 0.5}}
                << QList<MockPoint>() << percent << QStringList{"1", "123456789012…"};
            QTest::addRow("no mock at %d%%", percent) << Kind::History << QList<ChapterState>() << QList<MockPoint>()
                                                      << percent << QStringList{"模拟考试成绩"} + percents;
            QTest::addRow("one mock at %d%%", percent)
                << Kind::History << QList<ChapterState>()
                << QList<MockPoint>{{ExamClass::B, localMs(2026, 12, 7, 15), 0.8, true, std::nullopt}} << percent
                << QStringList{"B类", "B类及格线", "12/6", "12/7", "12/8", "12/9"};
            QTest::addRow("three classes at %d%%", percent)
                << Kind::History << QList<ChapterState>() << threeClasses << percent
                << QStringList{"模拟考试成绩", "A类", "A类及格线", "A类考前预测通过概率", "B类",
                               "B类及格线",    "C类", "C类及格线", "C类考前预测通过概率", "12/2"}
                    + percents;
            // The first tick is the day before the first mock, 2025/11/29 for 2025/11/30, and
            // carries its year because the axis runs into another one.
            QTest::addRow("mocks over two years at %d%%", percent)
                << Kind::History << QList<ChapterState>()
                << QList<MockPoint>{{ExamClass::A, localMs(2025, 11, 30, 9), 0.5, false, std::nullopt},
                                    {ExamClass::A, localMs(2026, 12, 30, 9), 0.9, true, std::nullopt}}
                << percent << QStringList{"2025/11/29", "A类", "A类及格线"};
        }
    }

    // At its least size, and larger, a chart's texts are whole, inside it
    // and apart; at the least size it shows all the labels of an axis of a
    // few ticks, and the whole legend.
    void textsWholeAtEveryTextSize()
    {
        QFETCH(Kind, kind);
        QFETCH(QList<ChapterState>, chapterStates);
        QFETCH(QList<MockPoint>, history);
        QFETCH(int, percent);
        QFETCH(QStringList, shown);
        // Before the chart is made, so that its font and least size are those of this row.
        applyTextSize(percent);
        QWidget window;
        std::unique_ptr<PaintedChart> owned;
        PaintedChart* chart = nullptr;
        if (kind == Kind::Chapters) {
            auto* bars = new ChapterBarsView(&window);
            bars->setChapters(chapterStates);
            chart = bars;
        } else {
            auto* lines = new MockHistoryView(&window);
            lines->setHistory(history);
            chart = lines;
        }
        chart->setObjectName(QStringLiteral("chart"));
        // The least size itself, one pixel more, an uneven amount and plenty of room. The required
        // texts are looked for at all four, so growing a chart must not lose a label.
        for (const QSize extra : {QSize(0, 0), QSize(1, 1), QSize(37, 5), QSize(400, 300)}) {
            const QSize size = chart->minimumSizeHint() + extra;
            chart->resize(size);
            // The window is exactly as large as the chart, so a chart that needs more than its own
            // size hint is reported.
            window.resize(size);
            const QStringList faults = layoutFaults(&window);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
            const QStringList texts = textsOf(*chart);
            for (const QString& text : shown)
                QVERIFY2(texts.contains(text), qPrintable(text + QStringLiteral(" missing from ") + texts.join(u' ')));
        }
    }

    // Where the core lays a value out is where it paints it.
    void paintsWhereItLaysOut()
    {
        Chart::Content content;
        content.x = {0, 10, {{0, QStringLiteral("0")}, {10, QStringLiteral("10")}}, QString(), false};
        content.y = {0, 100, {{0, QStringLiteral("0")}, {100, QStringLiteral("100")}}, QString(), false};
        // One bar at x = 2, stacked: red covers 0 to 40 and blue the next 30, up to 70. The probes
        // below therefore take 20 for red, 55 for blue and 75 for the bare background above the
        // bar.
        content.bars = {{2, {{40, Qt::red}, {30, Qt::blue}}}};
        content.marks = {{QPointF(8, 50), Qt::green, Chart::Shape::Diamond}};
        content.rules = {{90, Qt::magenta}};
        ContentChart chart(content);
        chart.resize(300, 240);
        const QImage painted = chart.grab().toImage();
        // Laid out a second time, apart from the chart; the comparison of the plot areas comes
        // first, because the probes mean nothing if the two layouts differ.
        const Chart::Layout layout = Chart::layOut(content, chart.font(), chart.size());
        QCOMPARE(chart.plotArea(), layout.plot);
        // Uses a widget position as an image position, which matches at a device pixel ratio of 1.
        const auto at
            = [&](double x, double y) { return painted.pixelColor(layout.place(content, QPointF(x, y)).toPoint()); };
        QCOMPARE(at(2, 20), QColor(Qt::red));
        QCOMPARE(at(2, 55), QColor(Qt::blue));
        QCOMPARE(at(2, 75).rgb(), chart.palette().color(QPalette::Window).rgb());
        QCOMPARE(at(8, 50), QColor(Qt::green));
        // The rule is dashed, and smoothed where it falls between two rows.
        const int ruleRow = qRound(layout.yOf(content, 90));
        // Counts pixels close to magenta (255, 0, 255) in three rows, so a column may count more
        // than once. A missing rule gives about 0; a third of the width leaves room for the gaps
        // between dashes.
        int dashes = 0;
        for (int y = ruleRow - 1; y <= ruleRow + 1; ++y) {
            for (int x = layout.plot.left(); x <= layout.plot.right(); ++x) {
                const QColor colour = painted.pixelColor(x, y);
                dashes += colour.red() > 150 && colour.blue() > 150 && colour.green() < 100 ? 1 : 0;
            }
        }
        QVERIFY2(dashes > layout.plot.width() / 3, qPrintable(QString::number(dashes)));
    }

    // A real exam's result is a star of its class's colour, filled for a
    // pass and outlined for a fail, at its share of the paper or, without
    // a score, on the pass line; the time axis reaches it, a class with no
    // mock gets its pass line but no line, and the legend names the stars
    // and stays whole at every text size.
    void examResultsMarked()
    {
        const QList<MockPoint> mocks{{ExamClass::A, localMs(2026, 12, 7, 15), 0.8, true, std::nullopt}};
        // Not in order of date: the stars are expected in the order given here. The B and C exams
        // have no mock of their class, and the C exam has no score.
        const QList<ExamResultPoint> exams{{ExamClass::A, QDate(2026, 12, 10), 36, true},
                                           {ExamClass::B, QDate(2026, 12, 1), 30, false},
                                           {ExamClass::C, QDate(2026, 12, 4), std::nullopt, true}};
        QWidget window;
        auto* chart = new MockHistoryView(&window);
        chart->setObjectName(QStringLiteral("chart"));
        chart->setHistory(mocks, exams);
        const Chart::Content& content = chart->content();
        QList<Chart::Mark> stars;
        for (const Chart::Mark& mark : content.marks) {
            if (mark.shape == Chart::Shape::Star || mark.shape == Chart::Shape::HollowStar)
                stars.append(mark);
        }
        QCOMPARE(stars.size(), 3);
        // An exam has a day but no hour, and its star is expected at noon of that day.
        const double passedAt = double(localMs(2026, 12, 10, 12));
        const double failedAt = double(localMs(2026, 12, 1, 12));
        // 36 right answers stand at 90 percent, so the A paper counts 40; below, 30 at 50 percent
        // means a B paper of 60. A star placed by the bare score would fail both.
        QCOMPARE(stars[0].at, QPointF(passedAt, 90));
        QCOMPARE(stars[0].shape, Chart::Shape::Star);
        QCOMPARE(stars[0].colour, chart->colourOf(ExamClass::A));
        QCOMPARE(stars[1].at, QPointF(failedAt, 50));
        QCOMPARE(stars[1].shape, Chart::Shape::HollowStar);
        QCOMPARE(stars[1].colour, chart->colourOf(ExamClass::B));
        QCOMPARE(stars[2].at, QPointF(double(localMs(2026, 12, 4, 12)), MockHistoryView::passPercent(ExamClass::C)));
        QCOMPARE(stars[2].shape, Chart::Shape::Star);
        // The B exam comes before the only mock and the A exam after it, so an axis made from
        // mocks alone would fail at both ends.
        QVERIFY(content.x.min < failedAt && content.x.max > passedAt);
        QCOMPARE(content.lines.size(), 1);
        QCOMPARE(content.rules.size(), 3);
        QStringList legend;
        // Rows are joined into one list, so the check holds wherever the legend breaks its lines.
        for (const QList<Chart::LegendEntry>& row : content.legend) {
            for (const Chart::LegendEntry& entry : row)
                legend << entry.text;
        }
        QCOMPARE(
            legend,
            (QStringList{"A类", "A类及格线", "A类考试通过", "B类及格线", "B类考试未通过", "C类及格线", "C类考试通过"}));

        // Filled, the passed one shows its colour at its centre; the failed
        // one, outlined, not.
        chart->resize(chart->minimumSizeHint() + QSize(300, 200));
        window.resize(chart->size());
        const QImage painted = chart->grab().toImage();
        const Chart::Layout layout = Chart::layOut(content, chart->font(), chart->size());
        const auto at = [&](const Chart::Mark& mark) {
            return painted.pixelColor(layout.place(content, mark.at).toPoint()).rgb();
        };
        QCOMPARE(at(stars[0]), chart->colourOf(ExamClass::A).rgb());
        QVERIFY(at(stars[1]) != chart->colourOf(ExamClass::B).rgb());

        // The same chart lives through the changes of text size here, whereas
        // textsWholeAtEveryTextSize() builds a new one for each. Its least size therefore has to
        // follow the font.
        for (const int percent : TextSizes) {
            applyTextSize(percent);
            chart->resize(chart->minimumSizeHint());
            window.resize(chart->size());
            const QStringList faults = layoutFaults(&window);
            QVERIFY2(faults.isEmpty(), qPrintable(QString::number(percent) + u' ' + faults.join(u'\n')));
            const QStringList texts = textsOf(*chart);
            for (const QString& text : legend)
                QVERIFY2(texts.contains(text), qPrintable(text + QStringLiteral(" missing from ") + texts.join(u' ')));
        }
    }

    // Real exams alone, without a mock, make a chart of their own.
    void examResultsWithoutMocks()
    {
        MockHistoryView chart;
        chart.setHistory({}, {{ExamClass::C, QDate(2026, 12, 10), std::nullopt, true}});
        QCOMPARE(chart.content().marks.size(), 1);
        QCOMPARE(chart.content().marks[0].shape, Chart::Shape::Star);
        // One rule only: a class with neither a mock nor an exam gets no pass line.
        QCOMPARE(chart.content().rules.size(), 1);
        QVERIFY(chart.content().lines.isEmpty());
        QVERIFY(!chart.content().x.ticks.isEmpty());
    }

    void dayTicks_data()
    {
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("last");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("one day") << localMs(2026, 12, 7, 15) << localMs(2026, 12, 7, 15)
                                 << QStringList{"12/6", "12/7", "12/8", "12/9"};
        QTest::newRow("two weeks, every third day") << localMs(2026, 12, 3, 9) << localMs(2026, 12, 13, 21)
                                                    << QStringList{"12/2", "12/5", "12/8", "12/11", "12/14"};
        // A year is written on the first tick and again on the first one in a new year, and only
        // when the axis crosses a year: 12/31 and 1/4 go without.
        QTest::newRow("over the new year") << localMs(2026, 12, 30, 9) << localMs(2027, 1, 2, 9)
                                           << QStringList{"2026/12/29", "12/31", "2027/1/2", "1/4"};
        QTest::newRow("given the other way round")
            << localMs(2026, 12, 9, 0) << localMs(2026, 12, 7, 0) << QStringList{"12/6", "12/8", "12/10"};
        // The ticks are 1460 days apart, 4 times 365, so each leap day moves the label back by
        // one: 12/31, 12/30, 12/29. The last mock lies after the last tick, and the axis still has
        // to reach it.
        QTest::newRow("years") << localMs(2010, 1, 1, 12) << localMs(2026, 6, 1, 12)
                               << QStringList{"2009/12/31", "2013/12/30", "2017/12/29", "2021/12/28", "2025/12/27"};
    }

    // The axis holds the mocks inside, its ticks start days, five at the most.
    void dayTicks()
    {
        QFETCH(qint64, first);
        QFETCH(qint64, last);
        QFETCH(QStringList, labels);
        // The :: is needed, since inside this class the plain name means the test itself.
        const DayTicks axis = ::dayTicks(first, last);
        QStringList shown;
        for (const DayTicks::Tick& tick : axis.ticks) {
            shown << tick.label;
            // Midnight in local time; ticks spaced by a fixed number of milliseconds would miss it
            // wherever the clocks change.
            QCOMPARE(QDateTime::fromMSecsSinceEpoch(tick.atMs).time(), QTime(0, 0));
            QVERIFY(tick.atMs >= axis.fromMs && tick.atMs <= axis.toMs);
        }
        QCOMPARE(shown, labels);
        // Strictly less, so that no mock sits on the edge of the chart, not even one at midnight.
        // min and max are needed because one row gives the later time first.
        QVERIFY(axis.fromMs < std::min(first, last));
        QVERIFY(axis.toMs > std::max(first, last));
    }
};

// Creates the QApplication that widgets and fonts need, then runs the private slots in the order
// they are declared, each fed by the slot of its name with _data.
QTEST_MAIN(ChartsTest)
#include "tst_charts.moc"
