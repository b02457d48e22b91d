#pragma once

#include "Kit/OutlineItems.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QModelIndex>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class DefaultOutlineItemView;
class QTreeView;

// Services shared by the planning outlines (the idea-collection outline, the location tree), over the
// rows' items of OutlineItems.h. Expansion is remembered by these items, not by model indexes, so that it
// survives a reload of the model; rows whose model answers no item are passed over.

// The items of the expanded visible rows, in row order. The children of a collapsed row are not
// visible, so they are left out even when they were expanded themselves.
QVariantList expansionSerialization(const QTreeView &outline, int itemRole = outlineItemRole);

// Expands each listed item, in list order, without expanding its children. Parents precede their
// children in a serialisation, so each item is visible by the time it is expanded; items the outline
// does not show any more are passed over.
void expansionDeserialisation(QTreeView &outline, const QVariantList &serialisation, int itemRole = outlineItemRole);

struct DefaultRowViewOptions
{
    QString text;
    bool leftIconIsTemplate = false;
    // At most two are shown; a null image is an absent icon.
    QList<QImage> icons;
    // The label's colour; when absent, white in the dark appearance and black otherwise.
    std::optional<QColor> textColor;
    QVariant item;
    bool weakAccented = false;
    // A badge text drawn on a red dot at the row's right end.
    std::optional<QString> secondText;
};

// The standard row of an outline: the label, up to two icons (each scaled down to fit 22 × 22; a
// template icon takes the label's colour, the second icon always does) and an optional badge. The
// caller hands the view to the outline (QTreeView::setIndexWidget), which owns it from then on.
std::unique_ptr<DefaultOutlineItemView> defaultRowView(QTreeView &outline, const DefaultRowViewOptions &options);
