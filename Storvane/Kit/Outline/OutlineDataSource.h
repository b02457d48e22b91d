#pragma once

#include <QtGlobal>
#include <QVariant>

#include <memory>
#include <vector>

class QMimeData;
class QPainter;
class QRectF;

// The object behind one row of an outline. The data source makes them; the outline holds each one it
// shows through a shared pointer, so a row object the data source has forgotten stays valid until the
// outline is reloaded. Two rows are the same row when they are the same object.
class OutlineRowObject
{
public:
    virtual ~OutlineRowObject() = default;
};

using OutlineRow = std::shared_ptr<OutlineRowObject>;

// How a row is drawn this time.
struct OutlineRowState
{
    bool selected = false;
    // The outline's window is the active one; an inactive window draws its selection in grey.
    bool windowActive = true;
    bool dark = false;
};

// What an outline (OutlineView) asks of its owner: the rows under a row, how each row looks and
// behaves, and what a drag carries. A null parent stands for the top level. Main thread only.
class OutlineDataSource
{
public:
    virtual ~OutlineDataSource() = default;

    // --- Rows

    // The rows under the parent, top to bottom.
    virtual std::vector<OutlineRow> childrenOf(OutlineRowObject *parent) = 0;
    // The row has rows under it that can be shown.
    virtual bool isExpandable(OutlineRowObject &row) = 0;
    // The model object the row shows, answered under outlineItemRole; an invalid value for none.
    virtual QVariant itemOf(OutlineRowObject &row) = 0;

    // --- Looks and behaviour

    virtual qreal heightOf(OutlineRowObject &row) = 0;
    // Draws the row's content into its rectangle; the outline has drawn the selection behind it.
    virtual void paint(QPainter &painter, const QRectF &rect, OutlineRowObject &row, const OutlineRowState &state) = 0;
    // Whether the user may select the row, with the modifiers of the event that asks.
    virtual bool shouldSelect(OutlineRowObject &row, Qt::KeyboardModifiers modifiers);
    // Whether the row may be expanded.
    virtual bool shouldExpand(OutlineRowObject &row);
    virtual void selectionDidChange();
    virtual void itemDidExpand(OutlineRowObject &row);
    virtual void itemDidCollapse(OutlineRowObject &row);

    // --- Dragging rows

    // The payload of a drag of the rows, in the order given; null starts no drag. The caller owns it.
    virtual QMimeData *mimeDataFor(const std::vector<OutlineRowObject *> &rows);
    // A drop of the payload among the parent's rows before `childIndex` (-1: onto the parent's row).
    virtual bool validateDrop(const QMimeData &data, OutlineRowObject *parent, int childIndex);
    virtual bool acceptDrop(const QMimeData &data, OutlineRowObject *parent, int childIndex);
};
