#pragma once

// The kinds of control the windows' forms hold, for findControl<T>().
#include "app/OpenFileDialog.h"
#include "app/widgets/AnswerCard.h"
#include "app/widgets/FigureView.h"
#include "app/widgets/ListMemo.h"
#include "app/widgets/SectionChart.h"
#include "app/widgets/WrappingAnswer.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QTreeWidget>
#include <QWidget>

#include <stdexcept>
#include <string>

class QAbstractButton;

// The control of `window` named `name` (its object name), of type T; throws
// when there is none.
template <typename T = QWidget>
T* findControl(const QWidget* window, const char* name)
{
    T* found = window->findChild<T*>(QLatin1String(name));
    if (!found)
        throw std::runtime_error(std::string("no control named ") + name);
    return found;
}

// Drives a window as its user does, through the object names of its
// controls: clicks them and reads what they show.
class WindowDriver
{
public:
    explicit WindowDriver(QWidget* window = nullptr)
        : m_window(window)
    {
    }

    template <typename T = QWidget>
    T* control(const char* name) const
    {
        return findControl<T>(m_window, name);
    }

    // A click with the mouse on the named button or check box.
    void click(const char* name);
    static void click(QAbstractButton* button);
    // The text of a line edit, memo, label or button.
    QString text(const char* name) const;
    bool isEnabled(const char* name) const;
    // The lines of a memo; of a list memo, its entries as text, which must be
    // what it shows.
    QStringList lines(const char* memoName) const;

protected:
    void drive(QWidget* window) { m_window = window; }

private:
    QWidget* m_window;
};
