#include "files/TemporaryFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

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

int removeLeftovers(const QString& folder)
{
    int removed = 0;
    const QDir dir(folder);
    const QFileInfoList candidates
        = dir.entryInfoList({Prefix + u'*' + Suffix}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo& candidate : candidates) {
        if (isOurName(candidate.fileName()) && candidate.isFile() && !candidate.isSymLink()
            && QFile::remove(candidate.filePath()))
            ++removed;
    }
    return removed;
}

} // namespace TemporaryFiles
