#include "app/PaperPdf.h"

#include "bank/FigureName.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace {

// The text is laid out on the PDF writer itself, at its resolution. The
// document takes margins, borders and figures in pixels of a screen of 96
// dots an inch and scales them to the writer: a figure is as large on paper
// as on the screen.
constexpr int Dpi = 300;
constexpr double Px = Dpi / 96.0;
constexpr double MillimetresPerInch = 25.4;
constexpr QMarginsF PageMargins(18, 15, 18, 18); // millimetres; the foot's line sits in the bottom one
constexpr double TextPoints = 11;
constexpr int CardColumns = 10;
// A figure is at most this share of the text's width, and never enlarged.
constexpr double FigureShare = 0.6;

double devicePixels(double millimetres)
{
    return millimetres / MillimetresPerInch * Dpi;
}

// "A类模拟试卷"
QString titleOf(const ExamPaper& exam)
{
    return QStringLiteral("%1模拟试卷").arg(exam.plan.rules.name());
}

QString letterOf(int position)
{
    return QString(QChar(u'A' + position));
}

// The document of a paper, written block by block.
class PaperDocument
{
public:
    PaperDocument(const QFont& font, double pageWidth)
        : m_cursor(&m_document)
        , m_pageWidth(pageWidth)
    {
        QFont text = font;
        text.setPointSizeF(TextPoints);
        m_document.setDefaultFont(text);
        m_document.setDocumentMargin(0);
    }

    // A figure the text shows by `name`, a resource of the document laid out.
    void addImage(const QString& name, const QImage& image) { m_images.append({name, image}); }
    // The text written, as a document laid out on `device` with pages of
    // `pageSize`. The text is written into a document of its own without a
    // layout and put in here at once: a layout there from the start laid a
    // table out again at each of its cells.
    std::unique_ptr<QTextDocument> laidOutOn(QPaintDevice* device, const QSizeF& pageSize) const
    {
        auto laidOut = std::make_unique<QTextDocument>();
        laidOut->setDefaultFont(m_document.defaultFont());
        laidOut->setDocumentMargin(0);
        laidOut->setPageSize(pageSize);
        laidOut->documentLayout()->setPaintDevice(device);
        for (const auto& [name, image] : m_images)
            laidOut->addResource(QTextDocument::ImageResource, QUrl(name), image);
        QTextCursor(laidOut.get()).insertFragment(QTextDocumentFragment(&m_document));
        return laidOut;
    }
    QTextCursor& cursor() { return m_cursor; }
    double pageWidth() const { return m_pageWidth; }

    // A new block (the first fills the document's empty one).
    void block(const QTextBlockFormat& format = QTextBlockFormat(), const QTextCharFormat& chars = QTextCharFormat())
    {
        if (m_started)
            m_cursor.insertBlock(format, chars);
        else {
            m_cursor.setBlockFormat(format);
            m_cursor.setBlockCharFormat(chars);
            m_cursor.setCharFormat(chars);
        }
        m_started = true;
    }
    void text(const QString& text, const QTextCharFormat& format = QTextCharFormat())
    {
        m_cursor.insertText(text, format);
    }

    // A table of `rows` by `columns` whose cell (row, column) holds fill(row, column).
    // `headerRows` rows at its top stand again at the top of every page it runs over.
    template <typename Fill>
    void table(int rows, int columns, Fill fill, int headerRows = 0)
    {
        QTextTableFormat format;
        format.setHeaderRowCount(headerRows);
        format.setBorder(1);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBorderCollapse(true);
        format.setCellPadding(3);
        format.setCellSpacing(0);
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        QTextTable* table = m_cursor.insertTable(rows, columns, format);
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                QTextCursor cell = table->cellAt(row, column).firstCursorPosition();
                QTextBlockFormat centred;
                centred.setAlignment(Qt::AlignCenter);
                cell.setBlockFormat(centred);
                fill(cell, row, column);
            }
        }
        m_cursor = table->lastCursorPosition();
        m_cursor.movePosition(QTextCursor::NextBlock);
    }

private:
    QTextDocument m_document;
    QList<std::pair<QString, QImage>> m_images;
    QTextCursor m_cursor;
    double m_pageWidth;
    bool m_started = false;
};

QTextCharFormat bold(double points = 0)
{
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    if (points > 0)
        format.setFontPointSize(points);
    return format;
}

QTextBlockFormat spaced(double before, Qt::Alignment alignment = Qt::AlignLeft, double indent = 0)
{
    QTextBlockFormat format;
    format.setTopMargin(before);
    format.setAlignment(alignment);
    format.setLeftMargin(indent);
    return format;
}

void writeHead(PaperDocument& paper, const ExamPaper& exam)
{
    const ExamPlan& plan = exam.plan;
    paper.block(spaced(0, Qt::AlignCenter));
    paper.text(titleOf(exam), bold(16));
    paper.block(spaced(6, Qt::AlignCenter));
    paper.text(QStringLiteral("试卷编号 %1　·　%2 题（单选 %3，多选 %4）　·　%5 分钟　·　答对 %6 题及格")
                   .arg(exam.number)
                   .arg(plan.questions())
                   .arg(plan.single)
                   .arg(plan.multiple)
                   .arg(plan.minutes)
                   .arg(plan.passMark));
    paper.block(spaced(14));
    paper.text(QStringLiteral("姓名：＿＿＿＿＿＿＿＿　　日期：＿＿＿＿＿＿　　用时：＿＿＿＿　　答对：＿＿＿＿ 题"));
    paper.block(spaced(14));
    paper.text(QStringLiteral("答题卡"), bold());
    paper.text(QStringLiteral("（把所选答案的字母写在题号下面；多选题写出所有正确答案）"));
    paper.block(spaced(4));
    const int count = int(exam.questions.size());
    const int rows = (count + CardColumns - 1) / CardColumns;
    paper.table(2 * rows, CardColumns, [count](QTextCursor& cell, int row, int column) {
        const int number = (row / 2) * CardColumns + column + 1;
        if (row % 2 == 0 && number <= count)
            cell.insertText(QString::number(number));
        else if (row % 2 == 1)
            // Room to write a letter or two by hand.
            cell.insertText(QStringLiteral("\u2003\n\u2003"));
    });
}

// The first and the last block of each question, to keep them on one page.
struct QuestionBlocks
{
    int first = 0;
    int last = 0;
};

QList<QuestionBlocks> writeQuestions(PaperDocument& paper, const ExamPaper& exam, const QString& figuresFolder)
{
    QList<QuestionBlocks> blocks;
    for (qsizetype i = 0; i < exam.questions.size(); ++i) {
        const PaperQuestion& each = exam.questions.at(i);
        paper.block(spaced(i == 0 ? 16 : 12));
        const int first = paper.cursor().blockNumber();
        paper.text(QStringLiteral("%1. ").arg(i + 1), bold());
        if (each.isMultiple())
            paper.text(QStringLiteral("（多选）"), bold());
        paper.text(exam.text(each.question.text));

        const QString name = each.question.figureName();
        const QString path = name.isEmpty() ? QString() : FigureName::pathInFolder(figuresFolder, name);
        const QImage image = path.isEmpty() ? QImage() : QImage(path);
        if (!image.isNull()) {
            paper.block(spaced(6, Qt::AlignLeft, 24));
            const QString resource = QStringLiteral("figure-%1").arg(i + 1);
            paper.addImage(resource, image);
            QTextImageFormat format;
            format.setName(resource);
            // In pixels of the screen: the document scales an image to the writer's resolution.
            const double width = std::min<double>(image.width(), paper.pageWidth() * FigureShare / Px);
            format.setWidth(width);
            format.setHeight(width * image.height() / image.width());
            paper.cursor().insertImage(format);
        } else if (!name.isEmpty()) {
            paper.block(spaced(6, Qt::AlignLeft, 24));
            paper.text(QStringLiteral("（缺少附图 %1）").arg(name));
        }
        for (int position = 0; position < 4; ++position) {
            paper.block(spaced(position == 0 ? 6 : 2, Qt::AlignLeft, 24));
            paper.text(QStringLiteral("%1. %2").arg(letterOf(position), exam.text(each.shownAnswer(position))));
        }
        blocks.append({first, paper.cursor().blockNumber()});
    }
    return blocks;
}

void writeKey(PaperDocument& paper, const ExamPaper& exam)
{
    QTextBlockFormat newPage = spaced(0, Qt::AlignCenter);
    newPage.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    paper.block(newPage);
    paper.text(QStringLiteral("%1答案　试卷编号 %2").arg(titleOf(exam)).arg(exam.number), bold(14));
    paper.block(spaced(8));
    paper.text(QStringLiteral("这一页可以撕下，答完再对答案。在程序的模拟考试里输入试卷编号，点“按试卷编号考试”，"
                              "可以再做同一份试卷并评分。"));
    paper.block(spaced(8));
    // Three groups of columns side by side, so that the 90 of class C stand
    // on this one page.
    constexpr int Groups = 3;
    const int count = int(exam.questions.size());
    const int rows = (count + Groups - 1) / Groups;
    const QStringList heads{QStringLiteral("题号"), QStringLiteral("试题代码"), QStringLiteral("答案")};
    paper.table(
        rows + 1, Groups * 3,
        [&](QTextCursor& cell, int row, int column) {
            if (row == 0) {
                cell.insertText(heads.at(column % 3), bold());
                return;
            }
            const int at = (row - 1) + (column / 3) * rows;
            if (at >= count)
                return;
            const PaperQuestion& each = exam.questions.at(at);
            switch (column % 3) {
            case 0:
                cell.insertText(QString::number(at + 1));
                break;
            case 1:
                cell.insertText(exam.text(each.question.code));
                break;
            default:
                cell.insertText(each.rightPositions().letters(), bold());
            }
        },
        1);
}

// A question that would begin on one page and end on the next begins on
// the next; one longer than a page is left to run over. False when
// `progress` stopped it.
bool keepQuestionsTogether(QTextDocument& document, const QList<QuestionBlocks>& questions, const PdfProgress& progress,
                           qint64 total)
{
    const double pageHeight = document.pageSize().height();
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    qint64 done = 0;
    for (const QuestionBlocks& question : questions) {
        if (progress && !progress(done++, total))
            return false;
        const QTextBlock first = document.findBlockByNumber(question.first);
        const QRectF top = layout->blockBoundingRect(first);
        const QRectF bottom = layout->blockBoundingRect(document.findBlockByNumber(question.last));
        const int startPage = int(top.top() / pageHeight);
        if (int(bottom.bottom() / pageHeight) == startPage || bottom.bottom() - top.top() > pageHeight
            || std::fmod(top.top(), pageHeight) < 1)
            continue;
        QTextCursor cursor(first);
        QTextBlockFormat format = first.blockFormat();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        cursor.setBlockFormat(format);
    }
    return true;
}

} // namespace

QString paperFileName(const ExamPaper& paper)
{
    return QStringLiteral("模拟试卷-%1-%2.pdf").arg(paper.plan.rules.name()).arg(paper.number);
}

std::optional<QByteArray> paperPdf(const ExamPaper& exam, const QString& figuresFolder, const QFont& font,
                                   const PdfProgress& progress)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(Dpi);
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, PageMargins, QPageLayout::Millimeter));
    writer.setTitle(QStringLiteral("%1 %2").arg(titleOf(exam)).arg(exam.number));
    writer.setCreator(QStringLiteral("业余无线电台题库练习软件"));

    const QRectF paint = writer.pageLayout().paintRect(QPageLayout::Millimeter);
    // The foot's line takes the last part of the page.
    const double footHeight = devicePixels(8);
    const QSizeF page(devicePixels(paint.width()), devicePixels(paint.height()) - footHeight);
    PaperDocument paper(font, page.width());
    writeHead(paper, exam);
    const QList<QuestionBlocks> questions = writeQuestions(paper, exam, figuresFolder);
    writeKey(paper, exam);
    const std::unique_ptr<QTextDocument> document = paper.laidOutOn(&writer, page);
    // Steps: each question kept on its page, then the pages painted as so many questions.
    const qint64 total = 2 * qint64(questions.size());
    if (!keepQuestionsTogether(*document, questions, progress, total))
        return std::nullopt;

    // Laid out whole before the pages are counted: the layout may go on lazily after a change.
    document->documentLayout()->blockBoundingRect(document->lastBlock());
    QPainter painter(&writer);
    const int pages = document->pageCount();
    QFont footFont(document->defaultFont(), &writer);
    footFont.setPointSizeF(9);
    for (int at = 0; at < pages; ++at) {
        if (progress && !progress(qint64(questions.size()) + questions.size() * at / pages, total))
            return std::nullopt;
        if (at > 0)
            writer.newPage();
        painter.save();
        painter.translate(0, -at * page.height());
        document->drawContents(&painter, QRectF(QPointF(0, at * page.height()), page));
        painter.restore();
        painter.setFont(footFont);
        painter.drawText(QRectF(0, page.height(), page.width(), footHeight), Qt::AlignHCenter | Qt::AlignBottom,
                         QStringLiteral("%1 · 试卷编号 %2 · 第 %3 页，共 %4 页")
                             .arg(titleOf(exam))
                             .arg(exam.number)
                             .arg(at + 1)
                             .arg(pages));
    }
    painter.end();
    return bytes;
}
