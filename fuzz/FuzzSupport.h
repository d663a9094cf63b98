#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdint>

// Shared pieces of the fuzz targets. Every target works in memory: a bank is
// made from the input's bytes, never read from a file.
namespace Fuzz {

inline QByteArrayView input(const uint8_t* data, size_t size)
{
    return QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// The input's bytes as UTF-16 code units, lone surrogates and all.
QString asUtf16(QByteArrayView input);

// A broken invariant: prints what broke and aborts, which libFuzzer reports
// as a crash and keeps the input.
[[noreturn]] void fail(const char* what, QByteArrayView detail = {});

inline void check(bool holds, const char* what, QByteArrayView detail = {})
{
    if (!holds)
        fail(what, detail);
}

} // namespace Fuzz
