#pragma once

#include "bank/TextDecoding.h"

#include <QByteArray>
#include <QString>

// An entry of the hard list: its bytes as the file or the check gave them, and
// the encoding of the file it came from, in which it is shown and compared.
struct Entry
{
    QByteArray bytes;
    TextEncoding encoding = TextEncoding::Utf8;

    QString text() const { return decodeText(bytes, encoding); }

    friend bool operator==(const Entry&, const Entry&) = default;
};
