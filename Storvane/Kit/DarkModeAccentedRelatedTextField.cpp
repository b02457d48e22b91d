/*
 * Chooses the label's text colour just before a paint, from the dark mode state and the selection
 * of the label's row in the outline.
 */
#include "Kit/DarkModeAccentedRelatedTextField.h"

#include "Services/DarkMode.h"

#include <QItemSelectionModel>

DarkModeAccentedRelatedTextField::DarkModeAccentedRelatedTextField(const QString &labelWithString,
                                                                   bool darkModeAndWeakAccented, QWidget *parent)
    : ElidedLabel(labelWithString, parent), weakAccented(darkModeAndWeakAccented)
{
}

void DarkModeAccentedRelatedTextField::viewWillDraw()
{
    if (!DarkMode::shared().dark() || !weakAccented)
        return;
    // White stays when the outline is gone, has no selection model or does not find the item; only
    // a valid, selected index gives black.
    QColor color = Qt::white;
    if (ov && ov->selectionModel()) {
        const QModelIndex index = indexOfItem(*ov, item, itemRole);
        if (index.isValid() && ov->selectionModel()->isSelected(index))
            color = Qt::black;
    }
    setTextColor(color);
}

void DarkModeAccentedRelatedTextField::paintEvent(QPaintEvent *event)
{
    viewWillDraw();
    ElidedLabel::paintEvent(event);
}
