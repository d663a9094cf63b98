#include "FuzzSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace Fuzz {

const QString& scratchFolder()
{
    static QTemporaryDir dir;
    static const QString path = dir.isValid() ? dir.path() : QString();
    if (path.isEmpty())
        fail("cannot create a temporary folder");
    return path;
}

QString scratchFile(const QString& name)
{
    return scratchFolder() + QLatin1Char('/') + name;
}

void writeFile(const QString& path, QByteArrayView content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content.data(), content.size()) != content.size())
        fail("cannot write the scratch file", path.toUtf8());
}

void fail(const char* what, QByteArrayView detail)
{
    std::fprintf(stderr, "\nBROKEN: %s\n", what);
    if (!detail.isEmpty())
        std::fprintf(stderr, "  %s\n", detail.toByteArray().toPercentEncoding(" []|").constData());
    std::fflush(stderr);
    std::abort();
}

} // namespace Fuzz
