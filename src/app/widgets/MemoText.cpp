/*
 * Chooses a memo's wrap mode by measuring the runs between the places where a line may break, then
 * sets the text.
 */
#include "app/widgets/MemoText.h"

#include <QPlainTextEdit>
#include <QTextBoundaryFinder>
#include <QTextOption>

namespace {

// Far more than a line of the widest memo holds.
constexpr qsizetype LongestUnbrokenRun = 1000;

bool holdsLongUnbrokenRun(const QString& text)
{
    if (text.size() <= LongestUnbrokenRun)
        return false;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype previous = 0;
    // The end of the text counts as a boundary, so the last run is measured too; -1 then ends the
    // loop.
    for (qsizetype at = breaks.toNextBoundary(); at >= 0; at = breaks.toNextBoundary()) {
        if (at - previous > LongestUnbrokenRun)
            return true;
        previous = at;
    }
    return false;
}

} // namespace

void setMemoText(QPlainTextEdit& memo, const QString& text)
{
    // Set before the text, so that a long run is not laid out word-wise first.
    memo.setWordWrapMode(holdsLongUnbrokenRun(text) ? QTextOption::WrapAnywhere
                                                    : QTextOption::WrapAtWordBoundaryOrAnywhere);
    memo.document()->setPlainText(text);
}
