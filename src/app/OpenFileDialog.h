#pragma once

#include <QObject>
#include <QString>

#include <optional>

class UserDialogs;

// The window's open-file dialog: it remembers the file chosen at its previous
// use in the run and offers it again the next time.
class OpenFileDialog : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString fileName READ fileName)

public:
    explicit OpenFileDialog(QObject* parent);

    const QString& fileName() const { return m_fileName; }

    // Shows the dialog; empty when the user cancelled.
    std::optional<QString> execute(UserDialogs& dialogs);

private:
    QString m_fileName;
};
