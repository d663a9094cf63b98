/*
 * Adapts the size limits set on controls to the size of their text. Each function stores a
 * control's original limit in a dynamic property on its first call and computes from it on every
 * later one, so repeated calls do not build on each other and limits can shrink again.
 */
#include "app/widgets/TextMinimums.h"

#include "app/WindowFont.h"

#include <QAbstractButton>

#include <QComboBox>
#include <QFontInfo>
#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace {

const char* const FormMinimum = "formMinimumSize";
const char* const FormMaximumWidth = "formMaximumWidth";

QSize neededSize(const QWidget* control)
{
    // Buttons need their full hint and combo boxes their minimum hint. Other controls ask for
    // height only, so their text does not widen them.
    if (qobject_cast<const QAbstractButton*>(control))
        return control->sizeHint();
    if (qobject_cast<const QComboBox*>(control))
        return control->minimumSizeHint();
    return {0, control->minimumSizeHint().height()};
}

} // namespace

void fitMinimumsToText(QWidget* window)
{
    for (QWidget* control : window->findChildren<QWidget*>()) {
        // Such a control's height depends on its width, so a fixed minimum would not fit it.
        if (control->hasHeightForWidth())
            continue;
        QVariant kept = control->property(FormMinimum);
        if (!kept.isValid()) {
            kept = control->minimumSize();
            control->setProperty(FormMinimum, kept);
        }
        const QSize form = kept.toSize();
        if (form.isNull())
            continue;
        const QSize needed = neededSize(control);
        // A dimension the form left at 0 stays free. A form minimum of 80 by 24 with a need of 95
        // by 20 gives 95 by 24.
        control->setMinimumSize(form.width() > 0 ? std::max(form.width(), needed.width()) : 0,
                                form.height() > 0 ? std::max(form.height(), needed.height()) : 0);
    }
}

void fitMaximumWidthsToText(const QList<QWidget*>& controls)
{
    for (QWidget* control : controls) {
        QVariant kept = control->property(FormMaximumWidth);
        if (!kept.isValid()) {
            kept = control->maximumWidth();
            control->setProperty(FormMaximumWidth, kept);
        }
        // QFontInfo gives pixels even for a font set in points. Text one and a half times
        // FormTextPixels turns 200 into 300; smaller text leaves 200.
        const int pixels = QFontInfo(control->font()).pixelSize();
        control->setMaximumWidth(kept.toInt() * std::max(pixels, FormTextPixels) / FormTextPixels);
    }
}
