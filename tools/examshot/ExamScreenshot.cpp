// Opens the real exam window on a demonstration bank in the 2025 layout, sits
// a class A paper with a few wrong answers and saves a picture of the result,
// when asked one of the paper at its first multiple-answer question, and
// when asked prints a class A paper with "打印试卷…" to a PDF file:
//   exam-screenshot RESULT.png [--paper PAPER.png] [--printed PRINTED.pdf]
#include "FigureGenerator.h"
#include "ScriptedDialogs.h"
#include "app/AppIdentity.h"
#include "app/UserDialogs.h"
#include "app/uExam.h"
#include "app/widgets/WrappingAnswer.h"
#include "bank/Bank.h"
#include "bank/FigureName.h"
#include "files/DataFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTreeWidget>

#include <cstdio>

namespace {

// The control of `window` named `name`; the window's form makes every one.
template <typename T>
T* controlOf(const QWidget* window, const char* name)
{
    // findChild matches the object name and the type together, so T must be the control's own
    // class or one of its bases. A right name with a wrong T gives null, which the assertion stops
    // in debug builds.
    T* found = window->findChild<T*>(QLatin1String(name));
    Q_ASSERT(found);
    return found;
}

// Stems of the demonstration questions: a question, four answers, the key.
struct Stem
{
    const char16_t* question;
    const char16_t* answers[4];
    const char16_t* key;
    const char16_t* figure = nullptr; // the figure's file name, drawn by FigureGenerator
};

// The order matters: demoQuestions() takes entries 0 to 5 for single-answer questions and 6 and 7
// for multiple-answer ones, and main() reads the figure's name from entry 5. In each entry the
// second answer is not in the key, which main() relies on to answer wrongly.
const Stem Stems[] = {
    {u"业余无线电台在通信中应当按照规定发送什么以表明电台身份？",
     {u"电台呼号", u"操作者姓名", u"电台地址", u"执照编号"},
     u"A"},
    {u"短波指的是哪一段频率？", {u"3MHz～30MHz", u"30MHz～300MHz", u"300kHz～3MHz", u"300MHz～3GHz"}, u"A"},
    {u"频率为144MHz的无线电波，其波长大约是：", {u"2米", u"20米", u"0.2米", u"200米"}, u"A"},
    {u"信号报告“59”中的“5”表示的是：",
     {u"可辨度，信号完全可以抄收", u"信号强度，很强的信号", u"音调，纯净的直流音", u"发射功率为5瓦"},
     u"A"},
    {u"天线的驻波比为1时，表示：", {u"天线与馈线完全匹配", u"天线全部断路", u"馈线全部短路", u"发射机没有输出"}, u"A"},
    {u"图中所示的是哪一种天线？", {u"垂直接地天线", u"八木天线", u"环形天线", u"螺旋天线"}, u"A", u"antenna.png"},
    {u"下列哪些是业余无线电台操作者应当遵守的？",
     {u"使用规定的频率", u"随意加大发射功率", u"按规定表明电台身份", u"发送广告"},
     u"AC"},
    {u"以下哪些属于业余业务可以使用的通信方式？", {u"等幅报", u"商业广播", u"单边带话", u"付费通信"}, u"AC"},
};

// Five sections, so that the chart has rows to show.
const char* const Sections[] = {"1.1.1", "2.3.1", "3.1.2", "4.2.1", "5.1.1"};

struct DemoQuestion
{
    QString code;
    const Stem* stem;
};

QList<DemoQuestion> demoQuestions()
{
    QList<DemoQuestion> questions;
    for (int n = 1; n <= 50; ++n) {
        // 40 single-answer questions, then 10 multiple-answer ones.
        const Stem* stem = n <= 40 ? &Stems[(n - 1) % 6] : &Stems[6 + n % 2];
        // Question 7 takes Stems[0] again and becomes "MC0007". From 41 on the two multiple-answer
        // stems alternate, 41 taking Stems[7] and 42 Stems[6].
        questions.append({QStringLiteral("MC%1").arg(n, 4, 10, QLatin1Char('0')), stem});
    }
    return questions;
}

QByteArray demoBank(const QList<DemoQuestion>& questions)
{
    QString bank;
    for (qsizetype i = 0; i < questions.size(); ++i) {
        const DemoQuestion& q = questions.at(i);
        // The number fills %1 alone. The four texts then go in by one call, which replaces the
        // remaining markers in a single pass, so a percent sign within a question's text is not
        // taken for a marker.
        bank += QStringLiteral("[J]LK%1\n[P]%2\n[I]%3\n[Q]%4\n[T]%5\n")
                    .arg(i + 1, 4, 10, QLatin1Char('0'))
                    .arg(QLatin1String(Sections[i % 5]), q.code, QString::fromUtf16(q.stem->question),
                         QString::fromUtf16(q.stem->key));
        for (int a = 0; a < 4; ++a)
            bank += QStringLiteral("[%1]%2\n").arg(QChar(u'A' + a), QString::fromUtf16(q.stem->answers[a]));
        // The tag is written with an empty value for a question without a figure; the second line
        // end makes the blank line that parts the records.
        bank += QStringLiteral("[F]%1\n\n").arg(q.stem->figure ? QString::fromUtf16(q.stem->figure) : QString());
    }
    return bank.toUtf8();
}

} // namespace

// Returns 2 for arguments it does not understand, and 1 when the bank or a picture cannot be
// written or the printing does not report a saved paper.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    applyAppIdentity();
    QString resultPicture;
    QString paperPicture;
    QString printed;
    bool understood = true;
    for (int i = 1; i < argc && understood; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        // An option takes the argument after it, which ++i skips. An option standing last has no
        // value, falls through both branches and is refused, as is a second file name without an
        // option.
        if ((argument == u"--paper" || argument == u"--printed") && i + 1 < argc)
            (argument == u"--paper" ? paperPicture : printed) = QString::fromLocal8Bit(argv[++i]);
        else if (resultPicture.isEmpty() && !argument.startsWith(u'-'))
            resultPicture = argument;
        else
            understood = false;
    }
    if (!understood || resultPicture.isEmpty()) {
        std::fputs("usage: exam-screenshot RESULT.png [--paper PAPER.png] [--printed PRINTED.pdf]\n", stderr);
        return 2;
    }

    // Declared before the exam windows, so it is destroyed after them and the folder with the bank
    // and the figure lasts as long as they do.
    QTemporaryDir dir;
    const QList<DemoQuestion> questions = demoQuestions();
    QFile bank(dir.filePath(QStringLiteral("data.txt")));
    if (!dir.isValid() || !bank.open(QIODevice::WriteOnly) || bank.write(demoBank(questions)) < 0) {
        std::fputs("cannot write the demonstration bank\n", stderr);
        return 1;
    }
    // Closing flushes the buffered bytes, so the bank is whole on disk before Bank::read opens it.
    bank.close();
    const QString figure = QString::fromUtf16(Stems[5].figure);
    QDir().mkpath(FigureName::figuresFolder(dir.path()));
    FigureGenerator::writeFigure(FigureName::figuresFolder(dir.path()) + u'/' + figure, figure);
    QHash<QString, const Stem*> stems;
    for (const DemoQuestion& q : questions)
        stems.insert(q.code, q.stem);

    // The exam's clock reads this variable by reference. Assigning to it moves the exam's time at
    // once, so the pictures show a plausible time without waiting.
    qint64 now = 0;
    ScriptedDialogs dialogs({.answerYes = true, .print = true});
    const auto demoBank = std::make_shared<const Bank>(Bank::read(DataFolder::bankFile(dir.path())));
    TfrmExam exam(demoBank, dir.path(), dialogs, ExamSources{[&now] { return now; }, 2025},
                  [](const QList<Entry>& entries) { return entries.size(); });
    exam.resize(900, 640);
    exam.show();
    controlOf<QPushButton>(&exam, "btStartExam")->click();

    // Every sixth question answered with its second answer, the rest right.
    const std::array<QAbstractButton*, 4> radios{
        controlOf<WrappingRadioButton>(&exam, "rbExamA"), controlOf<WrappingRadioButton>(&exam, "rbExamB"),
        controlOf<WrappingRadioButton>(&exam, "rbExamC"), controlOf<WrappingRadioButton>(&exam, "rbExamD")};
    const std::array<QAbstractButton*, 4> checks{
        controlOf<WrappingCheckBox>(&exam, "cbExamA"), controlOf<WrappingCheckBox>(&exam, "cbExamB"),
        controlOf<WrappingCheckBox>(&exam, "cbExamC"), controlOf<WrappingCheckBox>(&exam, "cbExamD")};
    for (int number = 1; exam.isSitting(); ++number) {
        // The question is known by the code the window shows, since `number` is only its place in
        // the paper and not its place in the bank.
        const Stem* stem = stems.value(controlOf<QLineEdit>(&exam, "edExamCode")->text());
        const bool multiple = controlOf<WrappingCheckBox>(&exam, "cbExamA")->isVisibleTo(&exam);
        QStringList chosen;
        if (number % 6 == 0) {
            chosen.append(QString::fromUtf16(stem->answers[1]));
        } else {
            for (int a = 0; a < 4; ++a) {
                if (QString::fromUtf16(stem->key).contains(QChar(u'A' + a)))
                    chosen.append(QString::fromUtf16(stem->answers[a]));
            }
        }
        // The buttons are matched by their text and not by their letter, so the choice stays right
        // in whatever order the window shows the answers.
        for (QAbstractButton* button : multiple ? checks : radios) {
            if (chosen.contains(button->text()))
                button->click();
        }
        // Taken after the clicks above, so the picture shows the question with its answers chosen.
        if (multiple && !paperPicture.isEmpty() && number == 33) {
            // 9 minutes 42 seconds, or 582000 ms. The timer's handler is called directly so that
            // the window takes up the new time before the picture is grabbed.
            now = 9 * 60 * 1000 + 42 * 1000;
            exam.tmExamTimer();
            app.processEvents();
            if (!exam.grab().save(paperPicture)) {
                std::fputs("cannot save the picture of the paper\n", stderr);
                return 1;
            }
        }
        if (controlOf<QPushButton>(&exam, "btExamNext")->isEnabled()) {
            controlOf<QPushButton>(&exam, "btExamNext")->click();
        } else {
            // With no next question to go to, the paper is handed in at 23 minutes 17 seconds; the
            // loop ends once the exam no longer sits.
            now = 23 * 60 * 1000 + 17 * 1000;
            exam.btHandInClick();
        }
        app.processEvents();
    }

    // The first wrong question opened in the review, its answers marked.
    for (int row = 0; row < controlOf<QTreeWidget>(&exam, "lstReview")->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = controlOf<QTreeWidget>(&exam, "lstReview")->topLevelItem(row);
        if (item->text(4) == QStringLiteral("错")) {
            item->setExpanded(true);
            controlOf<QTreeWidget>(&exam, "lstReview")->scrollToItem(item, QAbstractItemView::PositionAtTop);
            break;
        }
    }
    app.processEvents();
    if (!exam.grab().save(resultPicture)) {
        std::fputs("cannot save the picture\n", stderr);
        return 1;
    }
    if (!printed.isEmpty()) {
        // A second window with its own dialogs, which answer the request for a file with the path
        // given. The message it leaves is the test of success: any other beginning makes the
        // program return 1.
        ScriptedDialogs printing({.answerYes = true, .print = true, .saveAs = printed});
        TfrmExam printer(demoBank, dir.path(), printing, ExamSources{[&now] { return now; }, 2026},
                         [](const QList<Entry>& entries) { return entries.size(); });
        controlOf<QPushButton>(&printer, "btPrintPaper")->click();
        if (!printing.shown().startsWith(QStringLiteral("试卷已存为")))
            return 1;
    }
    return 0;
}
