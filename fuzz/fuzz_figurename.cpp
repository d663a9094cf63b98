// Feeds arbitrary text to the figure-name rule as a "[F]" value, a closing
// "[P]" value and a bare name, read as UTF-8 and as raw UTF-16 code units:
// a path it gives always names a file directly inside the figures folder,
// with '/' or '\' as the separator alike, as Windows reads either.

#include "FuzzSupport.h"

#include "bank/FigureName.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString Folders[] = {
    QStringLiteral("/home/user/.local/share/radio-exam-drill/data/figures"),
    QStringLiteral("C:/Users/user/AppData/Roaming/radio-exam-drill/data/figures"),
};

void checkName(QStringView name)
{
    for (const QString& folder : Folders) {
        const QString path = FigureName::pathInFolder(folder, name);
        if (path.isEmpty())
            continue;
        const QByteArray shown = name.toUtf8();
        Fuzz::check(path == folder + u'/' + name.toString(), "the path is not the folder and the name", shown);
        for (const QString& separators : {path, QString(path).replace(u'\\', u'/')}) {
            const QString clean = QDir::cleanPath(separators);
            Fuzz::check(clean.startsWith(folder + u'/'), "the path leads out of the figures folder", shown);
            const QString file = clean.sliced(folder.size() + 1);
            Fuzz::check(!file.isEmpty() && file != u"." && file != u".." && !file.contains(u'/'),
                        "the path names no file directly in the figures folder", shown);
            Fuzz::check(QFileInfo(clean).path() == folder, "the file's folder is not the figures folder", shown);
            // Windows drops dots and spaces at the end of a name.
            QString onWindows = file;
            while (onWindows.endsWith(u'.') || onWindows.endsWith(u' '))
                onWindows.chop(1);
            Fuzz::check(!onWindows.isEmpty(), "the name is the figures folder itself on Windows", shown);
        }
        Fuzz::check(!path.sliced(folder.size()).contains(u':'), "the name brings a drive or a stream", shown);
    }
}

void checkText(const QString& text)
{
    checkName(text);
    checkName(FigureName::fromFigureLine(text));
    const QString endName = FigureName::fromEndLine(text);
    Fuzz::check(endName.isEmpty() || FigureName::isImageFileName(endName), "an end line named a file that is no image",
                text.toUtf8());
    checkName(endName);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView input = Fuzz::input(data, size);
    checkText(QString::fromUtf8(input));
    checkText(Fuzz::asUtf16(input));
    return 0;
}
