#include "TestFiles.h"

#include <QFile>

#include <stdexcept>

namespace TestFiles {

void write(const QString& path, const QByteArray& content)
{
    QFile file(path);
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

QString sampleBankPath()
{
    return QStringLiteral(DRILL_SAMPLE_BANK);
}

} // namespace TestFiles
