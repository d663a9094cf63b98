/*
 * Answers at once from options fixed at construction; messages, errors, questions and choices
 * share one kept text, so each overwrites the last.
 */
#include "ScriptedDialogs.h"

#include <QTextStream>

#include <cstdio>

ScriptedDialogs::ScriptedDialogs()
    : ScriptedDialogs(Options())
{
}

ScriptedDialogs::ScriptedDialogs(Options options)
    : m_options(options)
{
}

void ScriptedDialogs::showMessage(const QString& text)
{
    m_shown = text;
    if (m_options.print)
        QTextStream(stdout) << text << '\n';
}

std::optional<QString> ScriptedDialogs::chooseFileToSave(const QString&)
{
    if (m_options.saveAs.isEmpty())
        return std::nullopt;
    return m_options.saveAs;
}

void ScriptedDialogs::showError(const QString& text)
{
    m_shown = text;
    if (m_options.print)
        QTextStream(stderr) << text << '\n';
}

bool ScriptedDialogs::ask(const QString& text)
{
    // Kept but not printed, even when print is set.
    m_shown = text;
    return m_options.answerYes;
}

int ScriptedDialogs::choose(const QString& text, const QStringList&, int)
{
    m_shown = text;
    // Never a valid button index, whatever default the caller passed.
    return -1;
}

std::unique_ptr<ProgressBox> ScriptedDialogs::showProgress(const QString&, qsizetype)
{
    // The caller owns this new box; the kept text stays unchanged.
    return std::make_unique<NoProgressBox>();
}
