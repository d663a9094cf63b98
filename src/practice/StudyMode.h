#pragma once

#include <QString>

#include <array>
#include <cstddef>

// The ways to go through the bank, each with its own list of questions.
enum class StudyMode { Sequential, Random, Chapter, Review, Multiple, Favourites, Noted };

struct StudyModeInfo
{
    StudyMode mode;
    const char* key;   // as the store keeps it
    const char* name;  // as the combo box shows it, UTF-8
    const char* empty; // what the question memo says when its list is empty, UTF-8

    QString nameText() const { return QString::fromUtf8(name); }
    QString emptyText() const { return QString::fromUtf8(empty); }
    static const StudyModeInfo& of(StudyMode mode);
    // The mode a key names; Sequential for any other.
    static StudyMode fromKey(const QString& key);
};

// Every mode, in the order the combo box offers them; a mode's row stands at its number.
inline constexpr std::array<StudyModeInfo, 7> StudyModes{{
    {StudyMode::Sequential, "sequential", "顺序练习", "题库中没有试题"},
    {StudyMode::Random, "random", "随机练习", "题库中没有试题"},
    {StudyMode::Chapter, "chapter", "章节练习", "这一章没有试题"},
    {StudyMode::Review, "review", "到期复习", "今天没有到期的题目，可以学习新题"},
    {StudyMode::Multiple, "multiple", "多选题专项", "题库中没有多选题"},
    {StudyMode::Favourites, "favourites", "收藏题目", "没有收藏的题目"},
    {StudyMode::Noted, "noted", "有笔记的题目", "还没有写笔记的题目"},
}};

constexpr bool studyModesInOrder()
{
    for (std::size_t i = 0; i < StudyModes.size(); ++i) {
        if (static_cast<std::size_t>(StudyModes[i].mode) != i)
            return false;
    }
    return true;
}
static_assert(studyModesInOrder(), "a mode's row must stand at its number");

inline const StudyModeInfo& StudyModeInfo::of(StudyMode mode)
{
    return StudyModes[static_cast<std::size_t>(mode)];
}

inline StudyMode StudyModeInfo::fromKey(const QString& key)
{
    for (const StudyModeInfo& info : StudyModes) {
        if (key == QLatin1String(info.key))
            return info.mode;
    }
    return StudyMode::Sequential;
}
