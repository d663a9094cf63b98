#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdint>

// Shared pieces of the fuzz targets.
namespace Fuzz {

inline QByteArrayView input(const uint8_t* data, size_t size)
{
    return QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// A folder that lives as long as the fuzzing process; every run reuses the
// same file names in it.
const QString& scratchFolder();
QString scratchFile(const QString& name);

// Replaces the file's content; aborts when that fails.
void writeFile(const QString& path, QByteArrayView content);

// A broken invariant: prints what broke and aborts, which libFuzzer reports
// as a crash and keeps the input.
[[noreturn]] void fail(const char* what, QByteArrayView detail = {});

inline void check(bool holds, const char* what, QByteArrayView detail = {})
{
    if (!holds)
        fail(what, detail);
}

} // namespace Fuzz
