#include "files/TemporaryFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#ifdef Q_OS_UNIX
#include <sys/file.h>
#endif

namespace TemporaryFiles {

namespace {

constexpr QLatin1StringView Prefix(".radio-exam-drill-");
constexpr QLatin1StringView Suffix(".tmp");

} // namespace

QString templateIn(const QString& folder)
{
    return folder + u'/' + Prefix + QLatin1StringView("XXXXXX") + Suffix;
}

bool isOurName(const QString& fileName)
{
    // QTemporaryFile puts six letters or digits in place of the Xs.
    static const QRegularExpression ours(QStringLiteral("^\\.radio-exam-drill-[A-Za-z0-9]{6}\\.tmp$"));
    return ours.match(fileName).hasMatch();
}

void hold(QFileDevice& file)
{
#ifdef Q_OS_UNIX
    // An advisory lock, which ends with the process: a killed write's file is free.
    ::flock(file.handle(), LOCK_EX | LOCK_NB);
#else
    // Windows removes no file that a program holds open.
    Q_UNUSED(file);
#endif
}

namespace {

// Whether a live program's write holds the file at `path`.
bool isHeld(const QString& path)
{
#ifdef Q_OS_UNIX
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return ::flock(file.handle(), LOCK_EX | LOCK_NB) != 0;
#else
    Q_UNUSED(path);
    return false;
#endif
}

} // namespace

int removeLeftovers(const QString& folder)
{
    int removed = 0;
    const QDir dir(folder);
    const QFileInfoList candidates
        = dir.entryInfoList({Prefix + u'*' + Suffix}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo& candidate : candidates) {
        if (isOurName(candidate.fileName()) && candidate.isFile() && !candidate.isSymLink()
            && !isHeld(candidate.filePath()) && QFile::remove(candidate.filePath()))
            ++removed;
    }
    return removed;
}

} // namespace TemporaryFiles
