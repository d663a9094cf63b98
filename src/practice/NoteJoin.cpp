/*
 * Works out what one question's kept note becomes on an import: untouched (std::nullopt),
 * replaced, or followed by the imported text under a dated line.
 */
#include "practice/NoteJoin.h"

#include <QDateTime>

#include <algorithm>

namespace NoteJoin {

QString importedMark(qint64 changedAtMs)
{
    const QDate day = QDateTime::fromMSecsSinceEpoch(changedAtMs, Qt::LocalTime).date();
    return QStringLiteral("—— 导入的笔记（%1）——").arg(day.toString(QStringLiteral("yyyy-MM-dd")));
}

std::optional<NoteRecord> joined(const NoteRecord* kept, const NoteRecord& imported)
{
    if (imported.text.isEmpty())
        return std::nullopt;
    if (!kept || kept->text.isEmpty())
        return imported;
    // Equal texts end here, and so does a second import, since the joined text already holds the
    // imported one.
    if (kept->text.contains(imported.text))
        return std::nullopt;
    NoteRecord note = *kept;
    note.changedAtMs = std::max(kept->changedAtMs, imported.changedAtMs);
    // The imported note goes on from the one kept: it was written after it.
    if (imported.text.contains(kept->text)) {
        note.text = imported.text;
        return note;
    }
    note.text = kept->text + QStringLiteral("\n\n") + importedMark(imported.changedAtMs) + u'\n' + imported.text;
    return note;
}

} // namespace NoteJoin
