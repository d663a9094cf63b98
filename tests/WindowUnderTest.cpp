#include "WindowUnderTest.h"

#include "app/widgets/ListMemo.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

#include <stdexcept>

WindowUnderTest::WindowUnderTest(const QString& dataFolder)
    : m_window(std::make_unique<TfrmMain>(dataFolder, dialogs, AnswerShuffler(20240611)))
{
    m_window->show();
}

QWidget* WindowUnderTest::control(const char* name) const
{
    auto* found = m_window->findChild<QWidget*>(QLatin1String(name));
    if (!found)
        throw std::runtime_error(std::string("no control named ") + name);
    return found;
}

void WindowUnderTest::click(const char* name)
{
    auto* button = qobject_cast<QAbstractButton*>(control(name));
    if (!button)
        throw std::runtime_error(std::string("not a button: ") + name);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

bool WindowUnderTest::clickAnswer(const QString& answer)
{
    QRadioButton* button = answerButton(answer);
    if (!button)
        return false;
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    return true;
}

QString WindowUnderTest::text(const char* name) const
{
    QWidget* found = control(name);
    if (auto* edit = qobject_cast<QLineEdit*>(found))
        return edit->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(found))
        return memo->toPlainText();
    if (auto* button = qobject_cast<QAbstractButton*>(found))
        return button->text();
    throw std::runtime_error(std::string("no text in ") + name);
}

bool WindowUnderTest::isEnabled(const char* name) const
{
    return control(name)->isEnabled();
}

QStringList WindowUnderTest::lines(const char* memoName) const
{
    if (auto* list = qobject_cast<ListMemo*>(control(memoName))) {
        // What the memo shows is what it holds.
        const QString shown = list->toPlainText();
        if (shown != list->lines().join(u'\n'))
            throw std::runtime_error(std::string("the document of ") + memoName + " differs from its entries");
        return list->lines();
    }
    const QString content = text(memoName);
    return content.isEmpty() ? QStringList() : content.split(u'\n');
}

QRadioButton* WindowUnderTest::answerButton(const QString& answer) const
{
    for (const char* name : {"rbA", "rbB", "rbC", "rbD"}) {
        auto* button = static_cast<QRadioButton*>(control(name));
        if (button->text() == answer)
            return button;
    }
    return nullptr;
}

QStringList WindowUnderTest::answerTexts() const
{
    QStringList texts;
    for (const char* name : {"rbA", "rbB", "rbC", "rbD"})
        texts.append(text(name));
    return texts;
}
