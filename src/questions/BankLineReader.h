#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <memory>

// Reads a question bank file line by line, as a stream, holding no more than
// its buffer and the longest line that crossed a buffer boundary.
//
// A line ends at LF or CR LF. Every CR is dropped, so a CR that is not
// followed by LF does not end the line: the line goes on after it. A Ctrl-Z
// (0x1A) ends the line it stands in and the rest of that line, up to its LF,
// is skipped; a Ctrl-Z at the start of a line, or a second one within such a
// skipped rest, ends the file.
class BankLineReader
{
public:
    static constexpr qsizetype BufferSize = 64 * 1024;

    // Opens the file; throws IoError when it cannot be opened.
    explicit BankLineReader(const QString& path);
    ~BankLineReader();

    BankLineReader(const BankLineReader&) = delete;
    BankLineReader& operator=(const BankLineReader&) = delete;

    // The next line, untrimmed and without its line break; false at the end of
    // the file. The view stays valid until the next call. Throws IoError when
    // the file cannot be read.
    bool next(QByteArrayView& line);

private:
    bool refill();
    bool skipRestOfLine();

    QString m_path;
    QFile m_file;
    std::unique_ptr<char[]> m_buffer;
    const char* m_pos = nullptr;
    const char* m_end = nullptr;
    QByteArray m_longLine;
    bool m_skipRest = false;
    bool m_finished = false;
};

// Removes every byte of value 32 or less from both ends.
QByteArrayView trimmedLine(QByteArrayView line);
