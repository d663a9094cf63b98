/*
 * Checks the geometry of a window's controls and returns a line of text for each fault.
 * layoutFaults() collects the named controls that show, tests each alone for cut text and for
 * leaving its page, then tests them in pairs for overlap. Positions are compared on the page a
 * control is laid out on, because what lies inside a scroll area moves apart from what lies
 * outside. Controls that paint their own texts have those texts tested as well.
 */
#include "LayoutCheck.h"

#include "app/widgets/DrawnTexts.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

namespace {

// The position is relative to the control's parent, not to the page on which the tests compare it.
QString describe(const QWidget* control)
{
    return QStringLiteral("%1 at %2,%3 %4×%5")
        .arg(control->objectName())
        .arg(control->x())
        .arg(control->y())
        .arg(control->width())
        .arg(control->height());
}

bool isScrolledPage(const QWidget* widget)
{
    const QWidget* viewport = widget->parentWidget();
    // A scroll area holds its page inside a viewport, so the area is two parents up. qobject_cast
    // passes a null pointer through, which covers widgets with no parent.
    const auto* area = qobject_cast<const QScrollArea*>(viewport ? viewport->parentWidget() : nullptr);
    return area && area->widget() == widget;
}

// A control of the form: named, and not the page a scroll area moves (the
// area stands for it).
bool isNamedControl(const QWidget* widget)
{
    // Qt gives names starting with "qt_" to the inner parts of its own widgets, such as a scroll
    // area's viewport; these are not controls of the form.
    return !widget->objectName().isEmpty() && !widget->objectName().startsWith(QLatin1String("qt_"))
        && !isScrolledPage(widget);
}

// The widget a control is laid out on and clipped by: the page of the
// nearest scroll area around it, or the window.
const QWidget* pageOf(const QWidget* control, const QWidget* root)
{
    // Starts at the parent, so a scroll area inside another page is placed on that outer page.
    // With nested pages the nearest one wins.
    for (const QWidget* up = control->parentWidget(); up && up != root; up = up->parentWidget()) {
        if (isScrolledPage(up))
            return up;
    }
    return root;
}

QRect rectOn(const QWidget* control, const QWidget* page)
{
    // mapTo() needs the page to be an ancestor of the control, which holds for what pageOf()
    // returns when the control lies under the root.
    return QRect(control->mapTo(page, QPoint()), control->size());
}

// The size below which the control's text is cut.
QSize neededSize(const QWidget* control)
{
    // The first test that fits decides, so the order matters: a control that paints its texts is
    // judged by its own minimum before the general rules. A 0 in a result below makes no demand in
    // that direction.
    if (dynamic_cast<const DrawnTexts*>(control))
        return control->minimumSizeHint();
    // The text can wrap, so the width is taken as it is and the question is whether the height
    // suffices for it.
    if (control->hasHeightForWidth())
        return {0, control->heightForWidth(control->width())};
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->wordWrap() ? QSize(0, label->heightForWidth(label->width())) : label->minimumSizeHint();
    if (qobject_cast<const QAbstractButton*>(control))
        return control->sizeHint();
    if (qobject_cast<const QComboBox*>(control))
        return control->minimumSizeHint();
    // A field the user types into may scroll its text; one that only shows
    // a text must show it whole.
    if (const auto* field = qobject_cast<const QLineEdit*>(control); field && field->isReadOnly()) {
        const QMargins margins = field->textMargins() + field->contentsMargins();
        // The whole text must fit beside its margins, with 6 added: a text 100 wide with margins
        // of 4 in total needs 110.
        return {field->fontMetrics().horizontalAdvance(field->text()) + margins.left() + margins.right() + 6,
                field->minimumSizeHint().height()};
    }
    // Only the height matters here, since a long entry can scroll sideways.
    if (qobject_cast<const QLineEdit*>(control) || qobject_cast<const QAbstractSpinBox*>(control))
        return {0, control->minimumSizeHint().height()};
    // A default QSize is -1 by -1, so a control of another kind is never reported as too small.
    return {};
}

QString describe(const DrawnText& text)
{
    return QStringLiteral("\"%1\" at %2,%3 %4×%5")
        .arg(text.text)
        .arg(text.rect.x())
        .arg(text.rect.y())
        .arg(text.rect.width())
        .arg(text.rect.height());
}

// The texts a control paints itself, as a label's: inside the control, as
// large as the text in its font, none on another.
QStringList drawnTextFaults(const QWidget* control, const DrawnTexts& drawn)
{
    QStringList faults;
    const QList<DrawnText> texts = drawn.drawnTexts();
    for (const DrawnText& text : texts) {
        const QFontMetrics metrics(text.font);
        // Measured as a single line in the font given for this text, which may differ from the
        // control's own.
        const QSize needed(metrics.horizontalAdvance(text.text), metrics.height());
        if (text.rect.width() < needed.width() || text.rect.height() < needed.height())
            faults << QStringLiteral("%1 cuts %2: needs %3×%4")
                          .arg(describe(control), describe(text))
                          .arg(needed.width())
                          .arg(needed.height());
        // The text's rectangle is in the control's coordinates, as rect() starts at 0,0.
        if (!control->rect().contains(text.rect))
            faults << QStringLiteral("%1 draws %2 outside itself").arg(describe(control), describe(text));
    }
    for (qsizetype i = 0; i < texts.size(); ++i) {
        for (qsizetype j = i + 1; j < texts.size(); ++j) {
            // Rectangles that merely touch do not intersect. The three descriptions go in with one
            // arg() call, so a percent sign with a digit in a drawn text is not taken for a place
            // marker.
            if (texts.at(i).rect.intersects(texts.at(j).rect))
                faults << QStringLiteral("%1 draws %2 over %3")
                              .arg(describe(control), describe(texts.at(i)), describe(texts.at(j)));
        }
    }
    return faults;
}

} // namespace

QStringList layoutFaults(const QWidget* root)
{
    QStringList faults;
    QList<const QWidget*> controls;
    for (const QWidget* widget : root->findChildren<QWidget*>()) {
        // isVisibleTo() asks whether the control would show if the root did, so the root need not
        // be on screen. Child windows such as dialogs have a layout of their own and are left out.
        if (isNamedControl(widget) && widget->isVisibleTo(root) && !widget->isWindow())
            controls.append(widget);
    }

    for (const QWidget* control : controls) {
        if (const auto* drawn = dynamic_cast<const DrawnTexts*>(control))
            faults << drawnTextFaults(control, *drawn);
        const QSize needed = neededSize(control);
        if (control->width() < needed.width() || control->height() < needed.height())
            faults << QStringLiteral("%1 cuts its text: needs %2×%3")
                          .arg(describe(control))
                          .arg(needed.width())
                          .arg(needed.height());
        const QWidget* page = pageOf(control, root);
        const QRect place = rectOn(control, page);
        // QRect::right() is the last column inside, not the one after it. On a page 200 wide, a
        // control 50 wide at 150 ends at 199 and fits; at 151 it ends at 200 and is reported. Only
        // the sides are tested, not the top or bottom.
        if (place.left() < 0 || place.right() >= page->width())
            faults << QStringLiteral("%1 is cut at the side of %2 (%3 wide)")
                          .arg(describe(control), page->objectName())
                          .arg(page->width());
        // With the horizontal bar switched off the user has no bar to reach the hidden part of a
        // wider page. Where a bar may appear, a wide page is accepted.
        if (const auto* area = qobject_cast<const QScrollArea*>(control); area && area->widget()
            && area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
            && area->widget()->width() > area->viewport()->width())
            faults << QStringLiteral("%1 holds a page %2 wide in %3")
                          .arg(describe(control))
                          .arg(area->widget()->width())
                          .arg(area->viewport()->width());
    }

    for (qsizetype i = 0; i < controls.size(); ++i) {
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            const QWidget* a = controls.at(i);
            const QWidget* b = controls.at(j);
            // A container covers its own children by design, so such a pair is no overlap.
            if (a->isAncestorOf(b) || b->isAncestorOf(a))
                continue;
            const QWidget* page = pageOf(a, root);
            // Controls on different pages are not compared; the scroll area itself stands for its
            // content among the controls outside it.
            if (pageOf(b, root) != page)
                continue;
            if (rectOn(a, page).intersects(rectOn(b, page)))
                faults << QStringLiteral("%1 overlaps %2").arg(describe(a), describe(b));
        }
    }
    return faults;
}
