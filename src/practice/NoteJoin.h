#pragma once

#include "practice/ProgressStore.h"

#include <optional>

// How an imported note on a question meets the one kept: the same text, or
// one that holds the other, is one note; two notes that differ, each written
// on its own computer, are both kept, the imported one after a line that
// says so.
namespace NoteJoin {

// The line before an imported note kept beside another ("—— 导入的笔记（2026-12-18）——"),
// dated by the day it was last changed, local time.
QString importedMark(qint64 changedAtMs);

// What the note kept becomes, or nothing when the imported note adds nothing.
// `kept` is null when the question has no note here.
std::optional<NoteRecord> joined(const NoteRecord* kept, const NoteRecord& imported);

} // namespace NoteJoin
