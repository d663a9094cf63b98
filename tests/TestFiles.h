#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>

class Bank;

// Small helpers for tests that work on real files in temporary folders.
namespace TestFiles {

void write(const QString& path, const QByteArray& content);
QByteArray read(const QString& path);

// Puts at `path` a link to a file that opens and then fails to read, for
// root too: the process's own memory, read from its start. False where the
// system has no such file (on Windows a link would be a shortcut file that
// reads fine).
bool linkToUnreadableFile(const QString& path);

// Makes a FIFO at `path`; false where the system has none.
bool makeFifo(const QString& path);

// The sample bank kept in the repository.
QString sampleBankPath();

// The bank "data.txt" of `dataFolder` read into memory; null when there is none.
std::shared_ptr<const Bank> bankIn(const QString& dataFolder);

// Runs `work` in a child process that may write no file beyond `limit` bytes,
// with SIGXFSZ ignored: a full disk, for root too. Even the child's own output
// is limited there, so it reports through the exit code that `work` returns.
// Empty where this system has no such limit; -1 when the child did not end
// normally.
std::optional<int> exitCodeUnderFileSizeLimit(qint64 limit, const std::function<int()>& work);

// In such a child: the disk has room again. False where it cannot be.
bool liftFileSizeLimit();

// Runs `work` in a child process, which may end in any way (a kill, _exit)
// without the test ending. Empty where this system has no such processes;
// -1 when the child did not end normally.
std::optional<int> exitCodeOfChildProcess(const std::function<int()>& work);

// Another program's write lock on the SQLite database at `path`, taken in a
// thread of its own when the object is made, and held for `holdMs` or,
// without it, until release() or the object's end.
class WriteLock
{
public:
    explicit WriteLock(const QString& path, std::optional<int> holdMs = std::nullopt);
    ~WriteLock();
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

    void release();

private:
    std::promise<void> m_release;
    std::thread m_thread;
};

// Exit code of a child that could not give up root's rights.
constexpr int CannotDropRoot = 253;

// Runs `work` in a child process as an ordinary user: a child of root gives
// up root's rights first (user and group "nobody"), so that file permissions
// bind it. Empty where this system has no such processes; -1 when the child
// did not end normally.
std::optional<int> exitCodeAsOrdinaryUser(const std::function<int()>& work);

} // namespace TestFiles

// A question bank in UTF-8 with CR LF line ends. Question "Qn" asks "题目n"
// with the right answer "对n" and the wrong ones "错n一", "错n二", "错n三".
QByteArray testBank(const QStringList& codes);
QString rightAnswer(const QString& code);
QString wrongAnswer(const QString& code);
