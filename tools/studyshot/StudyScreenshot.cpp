// Opens the real main window on the sample bank with its figures, drills a
// few questions and saves pictures into FOLDER: a wrong answer marked with
// the right one beside it (study-marks.png), "章节练习" (study-chapter.png),
// a search with its hits (study-search.png) and the progress page
// (study-progress.png); then the progress page of a candidate two weeks
// into a bank of 683 questions, with mocks sat (readiness.png).
//   study-screenshot FOLDER
#include "ScriptedDialogs.h"
#include "app/AppIdentity.h"
#include "app/MainWindow.h"
#include "app/UserDialogs.h"
#include "app/uExam.h"
#include "app/widgets/WrappingAnswer.h"
#include "practice/LearningMemory.h"
#include "practice/StudyDay.h"
#include "practice/StudyList.h"
#include "practice/TodayPlan.h"
#include "readiness/MockRecordOf.h"
#include "readiness/Readiness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string_view>

namespace {

template <typename T = QWidget>
T* controlOf(const QWidget* window, const char* name)
{
    T* found = window->findChild<T*>(QLatin1String(name));
    Q_ASSERT(found);
    return found;
}

bool copyFile(const QString& from, const QString& to)
{
    QFile::remove(to);
    return QFile::copy(from, to);
}

void chooseRow(QComboBox* box, int row)
{
    box->setCurrentIndex(row);
    emit box->activated(row);
}

bool save(QWidget& window, const QDir& folder, const char* name)
{
    QApplication::processEvents();
    const QString path = folder.filePath(QString::fromLatin1(name));
    if (!window.grab().save(path)) {
        std::fprintf(stderr, "cannot save %s\n", qPrintable(path));
        return false;
    }
    std::printf("wrote %s\n", qPrintable(path));
    return true;
}

// A bank of the size of the class A bank: nine chapters, one question in
// five with several right answers.
QByteArray classABank()
{
    QString bank;
    constexpr int Questions = 683;
    for (int i = 1; i <= Questions; ++i) {
        const int chapter = 1 + (i - 1) * 9 / Questions;
        bank += QStringLiteral("[J]LK%1\n[P]%2.1.1\n[I]MC%2-%1\n[Q]第 %3 题：关于第 %2 章的问题\n[T]%4\n")
                    .arg(i, 4, 10, QLatin1Char('0'))
                    .arg(chapter)
                    .arg(i)
                    .arg(i % 5 == 0 ? QStringLiteral("AC") : QStringLiteral("A"));
        for (const QChar letter : QStringLiteral("ABCD"))
            bank += QStringLiteral("[%1]答案%1\n").arg(letter);
        bank += u'\n';
    }
    return bank.toUtf8();
}

// Two weeks into a plan to a class A exam 30 days from its start, 30 minutes
// a day: "到期复习" with the plan's new questions, a class A mock every third
// day and one of class B, the candidate getting better as they go; the
// chapters they find hard are 7 to 9.
void studyTwoWeeks(const QString& folder, const std::shared_ptr<const Bank>& read)
{
    const Bank& bank = *read;
    const qint64 start = QDateTime::currentMSecsSinceEpoch() - 14 * StudyDay::DayMs;
    qint64 now = start;
    LearningMemory memory(folder, [&now] { return now; });
    memory.open();
    memory.setSettings(Settings::Changes()
                           .set(Settings::ExamDate, QDate::fromJulianDay(memory.today() + 30).toString(Qt::ISODate))
                           .set(Settings::ExamClassLetter, QStringLiteral("A"))
                           .set(Settings::MinutesPerDay, 30));
    std::mt19937_64 random(20261216);
    std::uniform_real_distribution<double> chance(0, 1);
    const ReadinessOutline outline(read);
    QList<QString> codes;
    for (const ReadinessOutline::Question& question : outline.questions())
        codes.append(question.code);
    const auto rightChance = [](const QString& code, bool seen) {
        const bool hard = code.startsWith(QStringLiteral("MC7")) || code.startsWith(QStringLiteral("MC8"))
            || code.startsWith(QStringLiteral("MC9"));
        return seen ? (hard ? 0.6 : 0.92) : 0.55;
    };
    for (int day = 0; day < 14; ++day) {
        now = start + day * StudyDay::DayMs + 19 * 3600 * 1000;
        StudyContext context;
        context.recall = memory.recall();
        context.today = memory.today();
        const TodayPlan plan = todayPlanOf(memory, codes);
        context.newPerDay = plan.newQuestions;
        const QList<QByteArray> list = studyList(bank, StudyMode::Review, context, random);
        const qsizetype answers = std::min<qsizetype>(list.size(), plan.reviews + plan.newQuestions);
        for (qsizetype i = 0; i < answers; ++i) {
            const QString code = QString::fromUtf8(list.at(i).sliced(3));
            const bool right = chance(random) < rightChance(code, context.recall.contains(code));
            memory.recordAnswer(code, right, right ? QStringLiteral("A") : QStringLiteral("B"), 6000,
                                AnswerMode::Review);
            now += 6000;
        }
        if (day % 3 == 2 || day == 10) {
            MockRecord mock;
            const bool classB = day == 10;
            mock.examClass = classB ? QStringLiteral("B") : QStringLiteral("A");
            mock.total = classB ? 60 : 40;
            // What the progress page said before it, as the program keeps it.
            mock.prediction = predictionAt(outline, memory, classB ? ExamClass::B : ExamClass::A, now);
            // A paper drawn at random, answered as the sessions are.
            QList<QByteArray> paper = bank.codeEntries();
            std::shuffle(paper.begin(), paper.end(), random);
            for (const QByteArray& entry : paper.first(mock.total)) {
                const QString code = QString::fromUtf8(entry.sliced(3));
                if (chance(random) < rightChance(code, memory.memory().contains(code)))
                    ++mock.score;
            }
            mock.passed = mock.score >= (classB ? 45 : 30);
            mock.usedMs = 25 * 60 * 1000;
            memory.recordMock(mock);
        }
    }
    // The memory model fitted to these answers, as the window does in the background.
    memory.startFit();
    memory.finishFit();
}

// The main window and the mock exam at the largest text on a 1024 × 600
// screen, and in the dark theme: comfort-*.png.
bool saveComfortPictures(MainWindow& window, const QDir& out)
{
    auto* pages = controlOf<QTabWidget>(&window, "PageControl1");
    const auto shoot = [&](const char* size, const char* theme) {
        auto* sizes = controlOf<QComboBox>(&window, "cbFontSize");
        chooseRow(sizes, sizes->findText(QString::fromLatin1(size)));
        auto* themes = controlOf<QComboBox>(&window, "cbTheme");
        chooseRow(themes, themes->findText(QString::fromUtf8(theme)));
        QApplication::processEvents();
        // 1024 × 600 less a title bar and a panel of the desktop.
        window.resize(1024, 540);
        const QString tag = QStringLiteral("%1-%2").arg(QString::fromLatin1(size).chopped(1),
                                                        theme == std::string_view("深色") ? QStringLiteral("dark")
                                                                                          : QStringLiteral("light"));
        pages->setCurrentIndex(0);
        if (!save(window, out, qPrintable(QStringLiteral("comfort-questions-%1.png").arg(tag))))
            return false;
        pages->setCurrentWidget(controlOf(&window, "tsProgress"));
        if (!save(window, out, qPrintable(QStringLiteral("comfort-progress-%1.png").arg(tag))))
            return false;
        pages->setCurrentIndex(0);
        controlOf<QPushButton>(&window, "btExam")->click();
        auto* exam = window.findChild<TfrmExam*>();
        if (!exam)
            return false;
        exam->resize(1024, 540);
        if (!save(*exam, out, qPrintable(QStringLiteral("comfort-exam-start-%1.png").arg(tag))))
            return false;
        controlOf<QPushButton>(exam, "btStartExam")->click();
        if (!save(*exam, out, qPrintable(QStringLiteral("comfort-exam-paper-%1.png").arg(tag))))
            return false;
        exam->hide();
        delete exam;
        QApplication::processEvents();
        return true;
    };
    return shoot("200%", "浅色") && shoot("100%", "深色") && shoot("200%", "深色") && shoot("100%", "浅色");
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    applyAppIdentity();
    if (argc != 2) {
        std::fputs("usage: study-screenshot FOLDER\n", stderr);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir dir;
    const QDir sample(QStringLiteral(DRILL_SAMPLE_DATA));
    if (!dir.isValid() || !QDir(dir.path()).mkpath(QStringLiteral("figures"))
        || !copyFile(sample.filePath(QStringLiteral("sample-bank.txt")), dir.filePath(QStringLiteral("data.txt")))) {
        std::fputs("cannot prepare the data folder\n", stderr);
        return 1;
    }
    for (const QString& figure : QDir(sample.filePath(QStringLiteral("figures"))).entryList(QDir::Files))
        copyFile(sample.filePath(QStringLiteral("figures/") + figure),
                 dir.filePath(QStringLiteral("figures/") + figure));

    ScriptedDialogs dialogs({.print = true});
    MainWindow window(dir.path(), dialogs, AnswerShuffler(2026));
    window.show();
    QApplication::processEvents();

    // The first question answered with one right and one wrong answer, the
    // right ones shown after it.
    controlOf<QAbstractButton>(&window, "cbShowRight")->click();
    const char* const ticks[] = {"cbA", "cbB", "cbC", "cbD"};
    controlOf<QAbstractButton>(&window, ticks[0])->click();
    controlOf<QAbstractButton>(&window, ticks[1])->click();
    controlOf<QPushButton>(&window, "btCommit")->click();
    if (!save(window, out, "study-marks.png"))
        return 1;

    // A few more answered, one of them a favourite, then "章节练习" on chapter 2.
    for (int i = 0; i < 4; ++i) {
        controlOf<QPushButton>(&window, "btNext")->click();
        controlOf<QAbstractButton>(&window, i % 2 == 0 ? "rbA" : "rbC")->click();
        controlOf<QPushButton>(&window, "btCommit")->click();
    }
    controlOf<QPushButton>(&window, "btFavorite")->click();
    auto* modes = controlOf<QComboBox>(&window, "cbMode");
    chooseRow(modes, modes->findText(QStringLiteral("章节练习")));
    auto* chapters = controlOf<QComboBox>(&window, "cbChapter");
    chooseRow(chapters, std::min(1, chapters->count() - 1));
    if (!save(window, out, "study-chapter.png"))
        return 1;

    // A word typed into the search box: the hits stand over the page.
    auto* search = controlOf<QLineEdit>(&window, "edSearch");
    search->setFocus();
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("天线"));
    QApplication::sendEvent(search, &typed);
    if (!save(window, out, "study-search.png"))
        return 1;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(search, &escape);

    auto* pages = controlOf<QTabWidget>(&window, "PageControl1");
    pages->setCurrentWidget(controlOf(&window, "tsProgress"));
    if (!save(window, out, "study-progress.png"))
        return 1;

    QTemporaryDir candidate;
    const QByteArray bankText = classABank();
    QFile bankFile(candidate.filePath(QStringLiteral("data.txt")));
    if (!candidate.isValid() || !bankFile.open(QIODevice::WriteOnly) || bankFile.write(bankText) != bankText.size()) {
        std::fputs("cannot write the class A bank\n", stderr);
        return 1;
    }
    bankFile.close();
    studyTwoWeeks(candidate.path(), std::make_shared<const Bank>(Bank::fromContent(bankText)));
    MainWindow studied(candidate.path(), dialogs, AnswerShuffler(2026));
    studied.show();
    controlOf<QTabWidget>(&studied, "PageControl1")->setCurrentWidget(controlOf(&studied, "tsProgress"));
    if (!save(studied, out, "readiness.png"))
        return 1;
    return saveComfortPictures(studied, out) ? 0 : 1;
}
