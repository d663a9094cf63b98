#pragma once

#include <QByteArray>
#include <QString>

// Small helpers for tests that work on real files in temporary folders.
namespace TestFiles {

void write(const QString& path, const QByteArray& content);
QByteArray read(const QString& path);

// The sample bank kept in the repository.
QString sampleBankPath();

} // namespace TestFiles
