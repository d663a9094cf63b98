#pragma once

#include <QByteArrayView>
#include <QString>

// Bank lines and hard-list entries are bytes. They become text only to be
// shown and to be compared without regard to letter case: as UTF-8 when the
// bytes are valid UTF-8, otherwise as GB18030 (which contains GBK).
QString decodeText(QByteArrayView bytes);

// The form under which two entries that differ only in letter case are equal.
QString caseInsensitiveKey(QByteArrayView bytes);

bool equalIgnoringCase(QByteArrayView a, QByteArrayView b);

// Whether this build of Qt has a GB18030 converter (ICU or the platform's).
bool canDecodeGbk();
