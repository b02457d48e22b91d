#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class QFont;
class QWidget;
class QPainter;
class SVEditableLabel;

// What the table needs of a row: it lays out, paints itself (selection background included), answers
// the clicks on its own controls and its tool tips, and edits its label in place. A row is not a
// widget: the table paints only the rows it shows, so a long list costs no widgets. Coordinates are the
// row's own, y down, origin at its top-left corner.
class ListRowView
{
public:
    virtual ~ListRowView() = default;

    // The table's reuse identifier of the row.
    QString identifier;

    QSizeF size() const { return m_size; }
    // Sets the size and lays the row out again when it changed.
    void setSize(const QSizeF &size)
    {
        if (size == m_size)
            return;
        m_size = size;
        layout();
    }

    virtual bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected) { m_selected = selected; }

    virtual void layout() = 0;
    // `windowActive`: the row's window is the active one.
    virtual void paint(QPainter &painter, bool windowActive) = 0;
    // A press at the point: true when one of the row's own controls took it (the table then neither
    // selects nor tracks).
    virtual bool press(const QPointF &point) { (void)point; return false; }
    virtual std::optional<QString> toolTip(const QPointF &point) const { (void)point; return std::nullopt; }

    // In-place editing of the label: where the editor goes (none: the row has no editable label), the
    // editor made for it, and the end of editing with the final text.
    virtual std::optional<QRectF> editorFrame() const { return std::nullopt; }
    virtual SVEditableLabel *makeEditor(QWidget *parent) { (void)parent; return nullptr; }
    virtual void editingEnded(const QString &text) { (void)text; }

private:
    QSizeF m_size;
    bool m_selected = false;
};
