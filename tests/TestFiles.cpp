/*
 * Gives tests files, banks and conditions that are hard to get otherwise: an unreadable file, a
 * full file size limit, an ordinary user's rights and a database locked by another connection.
 * Limits and rights are changed in a forked child, so the test process keeps its own, and just an
 * exit code comes back. The lock is held by a thread that WriteLock starts and joins. The bank
 * helpers at the end share one naming scheme, so the expected answers follow from a question's
 * code.
 */
#include "TestFiles.h"

#include "bank/Bank.h"
#include "files/DataFolder.h"

#include <QFile>

#include <sqlite3.h>

#include <chrono>

#ifdef Q_OS_UNIX
#include <csignal>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <stdexcept>

namespace TestFiles {

void write(const QString& path, const QByteArray& content)
{
    QFile file(path);
    // A short write counts as a failure too, so a test does not go on with part of its content.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        throw std::runtime_error("cannot write test file " + path.toStdString());
}

QByteArray read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read test file " + path.toStdString());
    return file.readAll();
}

bool linkToUnreadableFile(const QString& path)
{
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    return false;
#else
    const QString memory = QStringLiteral("/proc/self/mem");
    // Creating a link fails when the path exists, so an old file gives way first.
    QFile::remove(path);
    QFile probe(memory);
    // The linked file can be opened, but reading from its start fails because nothing is mapped at
    // address 0. The result is false where the system has no such file.
    return QFile::link(memory, path) && probe.open(QIODevice::ReadOnly);
#endif
}

bool makeFifo(const QString& path)
{
#ifdef Q_OS_UNIX
    return mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
#else
    Q_UNUSED(path);
    return false;
#endif
}

QString sampleBankPath()
{
    return QStringLiteral(DRILL_SAMPLE_BANK);
}

std::shared_ptr<const Bank> bankIn(const QString& dataFolder)
{
    const QString path = DataFolder::bankFile(dataFolder);
    // A missing bank gives null, which lets a test tell it from a bank that was read.
    if (!DataFolder::isExistingFile(path))
        return nullptr;
    return std::make_shared<const Bank>(Bank::read(path));
}

#ifdef Q_OS_UNIX
namespace {

// Runs `work` in a child process after `prepare` (which returns an exit code
// to give up with, or 0), and gives the child's exit code; -1 when it did not
// end normally.
int exitCodeOfChild(const std::function<int()>& prepare, const std::function<int()>& work)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    // The child works on a copy of the memory, so changes that the work makes to variables are not
    // seen by the parent. It leaves through _exit(), which skips the exit handlers and static
    // destructors inherited from the test process.
    if (child == 0) {
        if (const int refused = prepare())
            _exit(refused);
        try {
            _exit(work());
        } catch (...) {
            // An exception must not leave this function in the child, or a second copy of the test
            // run would carry on. It becomes exit code 254.
            _exit(254);
        }
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    // Just the low 8 bits of an exit code arrive: a work result of 256 would read as 0.
    return WEXITSTATUS(status);
}

} // namespace
#endif

std::optional<int> exitCodeUnderFileSizeLimit(qint64 limit, const std::function<int()>& work)
{
#ifdef Q_OS_UNIX
    return exitCodeOfChild(
        [limit] {
            // By default this signal ends the process when a file grows past the limit. Ignored,
            // it lets the write fail with an error that the work can handle.
            std::signal(SIGXFSZ, SIG_IGN);
            // The hard limit stays, so that the child can lift its own.
            rlimit fileSize{};
            if (getrlimit(RLIMIT_FSIZE, &fileSize) != 0)
                return 255;
            fileSize.rlim_cur = static_cast<rlim_t>(limit);
            return setrlimit(RLIMIT_FSIZE, &fileSize) != 0 ? 255 : 0;
        },
        work);
#else
    Q_UNUSED(limit);
    Q_UNUSED(work);
    return std::nullopt;
#endif
}

bool liftFileSizeLimit()
{
#ifdef Q_OS_UNIX
    rlimit fileSize{};
    if (getrlimit(RLIMIT_FSIZE, &fileSize) != 0)
        return false;
    // A process may raise its soft limit up to the hard one without special rights, which works
    // here because exitCodeUnderFileSizeLimit() leaves the hard limit alone.
    fileSize.rlim_cur = fileSize.rlim_max;
    return setrlimit(RLIMIT_FSIZE, &fileSize) == 0;
#else
    return false;
#endif
}

std::optional<int> exitCodeOfChildProcess(const std::function<int()>& work)
{
#ifdef Q_OS_UNIX
    return exitCodeOfChild([] { return 0; }, work);
#else
    Q_UNUSED(work);
    return std::nullopt;
#endif
}

WriteLock::WriteLock(const QString& path, std::optional<int> holdMs)
{
    std::promise<void> locked;
    std::future<void> taken = locked.get_future();
    m_thread = std::thread([path, holdMs, &locked, released = m_release.get_future()] {
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        // BEGIN IMMEDIATE asks for the write lock at once; a plain BEGIN would wait until the
        // first write.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        locked.set_value();
        // The time is an upper bound: with 200 the transaction ends after 200 ms or at release(),
        // whichever comes first. Without a time it lasts until release().
        if (holdMs)
            released.wait_for(std::chrono::milliseconds(*holdMs));
        else
            released.wait();
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    });
    // Returns only after the thread has issued its BEGIN, so the code after the constructor does
    // not race with it. The promise is captured by reference and must live until then.
    taken.wait();
}

WriteLock::~WriteLock()
{
    release();
}

void WriteLock::release()
{
    // After the first call the thread is joined, so a later one, such as the destructor's, stops
    // here; setting the promise twice would throw. A thread whose time ran out is still joinable
    // and is joined here.
    if (!m_thread.joinable())
        return;
    m_release.set_value();
    m_thread.join();
}

std::optional<int> exitCodeAsOrdinaryUser(const std::function<int()>& work)
{
#ifdef Q_OS_UNIX
    return exitCodeOfChild(
        [] {
            constexpr uid_t Nobody = 65534;
            // The groups go first and the user last, since after setuid() the process no longer
            // has the right to change its groups. A process that is not root skips all three and
            // runs the work as it is.
            const bool refused
                = geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0);
            return refused ? CannotDropRoot : 0;
        },
        work);
#else
    Q_UNUSED(work);
    return std::nullopt;
#endif
}

} // namespace TestFiles

QByteArray testBank(const QStringList& codes)
{
    QString bank;
    for (const QString& code : codes) {
        // Drops the first character of the code, so "Q12" gives question and answer texts ending
        // in 12. The right answer is at [A] in every record.
        const QString n = code.mid(1);
        bank += QStringLiteral("[I]%1\r\n[Q]题目%2\r\n[A]对%2\r\n[B]错%2一\r\n[C]错%2二\r\n[D]错%2三\r\n[P]\r\n\r\n")
                    .arg(code, n);
    }
    return bank.toUtf8();
}

QString rightAnswer(const QString& code)
{
    // Must match the [A] text that testBank() writes.
    return QStringLiteral("对") + code.mid(1);
}

QString wrongAnswer(const QString& code)
{
    // Gives the text at [C], one of the three wrong answers in testBank().
    return QStringLiteral("错%1二").arg(code.mid(1));
}
