// Opens the real main window on the sample bank with its figures, drills a
// few questions and saves pictures into FOLDER: a wrong answer marked with
// the right one beside it (study-marks.png), "章节练习" (study-chapter.png),
// a search with its hits (study-search.png) and the progress page
// (study-progress.png).
//   study-screenshot FOLDER
#include "app/AppIdentity.h"
#include "app/UserDialogs.h"
#include "app/uMain.h"
#include "app/widgets/WrappingAnswer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

template <typename T = QWidget>
T* controlOf(const QWidget* window, const char* name)
{
    T* found = window->findChild<T*>(QLatin1String(name));
    Q_ASSERT(found);
    return found;
}

// Messages go to the standard output; no dialog is ever answered.
class ScriptedDialogs : public UserDialogs
{
public:
    void showMessage(const QString& text) override { QTextStream(stdout) << text << '\n'; }
    void showError(const QString& text) override { QTextStream(stderr) << text << '\n'; }
    bool ask(const QString&) override { return false; }
    void dismissQuestions() override {}
    std::optional<QString> chooseFileToOpen(const QString&) override { return std::nullopt; }
    std::optional<QString> chooseFileToSave(const QString&) override { return std::nullopt; }
    std::optional<QString> chooseFolder(const QString&) override { return std::nullopt; }
    std::unique_ptr<ProgressBox> showProgress(const QString&, qsizetype) override
    {
        return std::make_unique<NoProgressBox>();
    }
};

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

    ScriptedDialogs dialogs;
    TfrmMain window(dir.path(), dialogs, AnswerShuffler(2026));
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
    return save(window, out, "study-progress.png") ? 0 : 1;
}
