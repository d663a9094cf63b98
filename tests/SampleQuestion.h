#pragma once

#include <QString>

#include <array>

// The sample question that the window shows from its start until a question
// of the bank replaces it; none of its answers is the right one.
namespace SampleQuestion {

inline const QString Code = QStringLiteral("LK0001");
inline const QString Entry = QStringLiteral("[I]LK0001");
inline const QString Text = QStringLiteral("我国现行法律体系中专门针对无线电管理的最高法律文件及其立法机关是：");
inline const std::array<QString, 4> Answers = {
    QStringLiteral("中华人民共和国业余无线电台管理办法，工业和信息化部"),
    QStringLiteral("中华人民共和国无线电管理条例，国务院和中央军委"),
    QStringLiteral("中华人民共和国电信条例，国务院"),
    QStringLiteral("中华人民共和国无线电管理办法，工业和信息化部"),
};

} // namespace SampleQuestion
