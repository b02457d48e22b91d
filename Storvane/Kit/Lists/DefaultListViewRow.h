#pragma once

#include "Kit/Lists/ListRowView.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

class ListViewDelegateBase;
class ManagedObject;

template<class T>
class ListViewDelegate;

// The standard row of every list: a label, an optional second label, an icon, a coloured circle or an
// emoji, a check box (shown in check-box lists), an optional secondary icon with a tool tip and an
// optional plus button. Everything it shows is asked of the list's delegate; the row decides only the
// geometry, the colours of both selection states, the selection background, in-place editing of the
// label and the forwarding of its clicks to the list. Untyped; DefaultListViewRow<T> is the typed face.
class DefaultListViewRowBase : public ListRowView
{
public:
    // A text of the row: its string, its font and colours, what it shows now and where.
    struct Label
    {
        QString string;
        QFont font;
        QColor normalColor;
        QColor selectedColor;
        bool editable = false;
        QString shownText;   // rendered from `string` by selected()
        QColor shownColor;
        QRectF frame;
    };
    struct Picture
    {
        QImage image;
        bool templateImage = false; // drawn in the label's current colour
        QRectF frame;
    };
    struct CheckBox
    {
        bool on = false;
        bool shown = false; // only in check-box lists
        QRectF frame{0, 0, 18, 18};
    };
    struct TextIcon
    {
        QString text;
        QRectF frame;
    };
    struct Colors
    {
        QColor normal;
        QColor selected;
        QColor secondary;
        QColor secondarySelected;
        QFont font;
        QFont secondaryFont;
    };

    DefaultListViewRowBase(ListViewDelegateBase &delegate, ManagedObject *element, bool drawsBackground);
    ~DefaultListViewRowBase() override;

    Label label;
    std::optional<Label> secondaryLabel;
    std::optional<Picture> icon;
    std::optional<Picture> secondaryIcon;
    QString secondaryIconToolTip;
    std::optional<Picture> plus;
    std::optional<TextIcon> textIcon;
    std::optional<Picture> circle;
    CheckBox check;
    std::function<void(int)> menuAction = [](int) {};
    bool drawsBackground;

    ManagedObject *anyElement() const { return m_element; }
    ListViewDelegateBase &delegate() const { return *m_delegate; }

    // Rebinds the row to another element, or to the same one after it changed, and shows its strings.
    void reuse(ManagedObject *element);
    void setSelected(bool selected) override;
    // Renders both labels for the selected or the unselected state.
    void selected(bool value);
    void highlight() { menuAction(0); }
    Colors colors() const;
    // The check box was clicked into the state `on`; the list may refuse (the box then clears).
    void clicked(bool on);
    void clickedOnPlus();

    void layout() override;
    void paint(QPainter &painter, bool windowActive) override;
    bool press(const QPointF &point) override;
    std::optional<QString> toolTip(const QPointF &point) const override;
    std::optional<QRectF> editorFrame() const override;
    SVEditableLabel *makeEditor(QWidget *parent) override;
    void editingEnded(const QString &text) override;

private:
    std::optional<QImage> iconImage() const;
    void refreshIcon();

    ListViewDelegateBase *m_delegate;
    ManagedObject *m_element;
};

template<class T>
class DefaultListViewRow : public DefaultListViewRowBase
{
public:
    DefaultListViewRow(ListViewDelegate<T> &delegate, T *element, bool drawsBackground)
        : DefaultListViewRowBase(delegate, element, drawsBackground)
    {
    }

    T *element() const { return static_cast<T *>(anyElement()); }
    void reuse(T *element) { DefaultListViewRowBase::reuse(element); }
};
