#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <memory>

// Reads a question bank file line by line, as a stream, holding no more than
// its buffer, which grows only for a line longer than itself.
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
    bool takeLine(char* begin, char* stop, bool endsAtLineFeed, QByteArrayView& line);
    bool skipRestOfLine();
    bool fill();

    QString m_path;
    QFile m_file;
    std::unique_ptr<char[]> m_buffer;
    qsizetype m_capacity = BufferSize;
    qsizetype m_pos = 0; // the first byte not yet read as part of a line
    qsizetype m_end = 0; // the end of the bytes read from the file
    // The bytes read hold no CR but those before LF and no Ctrl-Z, so each
    // line is the bytes before its line break.
    bool m_plainLines = false;
    bool m_fileRead = false;
    bool m_skipRest = false;
    bool m_finished = false;
};

// Removes every byte of value 32 or less from both ends.
inline QByteArrayView trimmedLine(QByteArrayView line)
{
    const char* begin = line.data();
    const char* end = begin + line.size();
    while (begin < end && static_cast<unsigned char>(*begin) <= 32)
        ++begin;
    while (end > begin && static_cast<unsigned char>(end[-1]) <= 32)
        --end;
    return QByteArrayView(begin, end - begin);
}
