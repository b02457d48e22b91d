#pragma once

#include "Kit/Lists/Action.h"
#include "Kit/Lists/DefaultListViewRow.h"

#include "Foundation/FatalError.h"
#include "Model/SelectionObjectsKind.h"
#include "ObjectStore/FetchRequest.h"

#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class EditorController;
class ListRowView;
class ListViewBase;
class ManagedObject;
class PackageManager;
class QWidget;
class SelectionObjects;
class TouchBarBuilder;

template<class T>
class ListView;

// The parts a delegate asks of its list.
enum class ListViewDelegateAttribute {
    filter,           // the bottom strip with the search field (and the buttons beside it)
    createAndDestroy, // the create and destroy buttons, left of the search field (only with `filter`)
    bottomLine,       // the hair line at the bottom; the strip above it moves up by 1
    topLine,          // no effect: the top line follows lineOnTop()
    middleLine,       // no effect: the middle line follows lineOnMiddle()
    checkboxed,       // a check-box list: rows are never selected, elements are ticked
};

// How many rows the user may select: max 0 means no upper bound, min above 0 forbids emptying.
struct ListCardinality
{
    int min = 1;
    int max = 1;
};

// The part of a list's delegate that does not depend on the element class: the window's controller,
// package and selection, the empty-state message, and the hooks about the list as a whole. The list view
// talks to its delegate through this class; ListViewDelegate<T> adds the hooks about elements and turns
// the list's untyped calls into typed ones.
class ListViewDelegateBase
{
public:
    ListViewDelegateBase(EditorController &controller, PackageManager &packageManager,
                         SelectionObjects *selectionObjects, QWidget *parentView = nullptr);
    virtual ~ListViewDelegateBase();

    EditorController *controller;
    QWidget *parentView = nullptr;   // for the subclass's own use
    PackageManager *packageManager;
    QString emptyMessageTitle;
    QString emptyMessageText;
    std::optional<QString> emptyMessageActionLabel;
    std::function<void(QWidget *)> emptyMessageAction; // empty: the message has no button
    SelectionObjects *selectionObjects;

    void setAction(const QString &label, std::function<void(QWidget *)> action);

    // --- hooks about the whole list, with their defaults

    virtual bool isWeaklyAccented() { return true; }
    virtual qreal rowHeight() { return 28; }
    virtual std::vector<ListViewDelegateAttribute> with() { return {}; }
    virtual bool lineOnTop() { return false; }
    virtual bool lineOnMiddle() { return true; }
    // Mandatory: the kind under which the list selects.
    virtual SelectionObjectsKind selectionObjectsKind() = 0;
    virtual void beforeSorting() { }
    virtual bool showActionsGear() { return false; }
    virtual bool showTrashInsteadOfGear() { return false; }
    virtual void trashAction() { }
    virtual bool acceptsDoubleClick() { return false; }
    virtual bool acceptsClick() { return false; }
    virtual ListCardinality cardinality() { return {1, 1}; }
    virtual std::vector<QString> restrictors() { return {}; }
    virtual void performRestriction(int action) { (void)action; }
    virtual bool plus() { return false; }
    // The row of the list's table under `view`, a view shown in a row (-1 off the rows; 0 before the list
    // has a table).
    virtual int rowNumber(QWidget *view);
    virtual std::optional<QString> noIcon() { return std::nullopt; }
    virtual bool isEditable() { return false; }
    virtual bool scrubber() { return false; }
    virtual void extraTouchBarItems(TouchBarBuilder &touchbarBuilder) { (void)touchbarBuilder; }
    virtual bool allowsEmptySelection() { return false; }

    bool has(ListViewDelegateAttribute attribute);

    // --- the list's untyped view of the element hooks; ListViewDelegate<T> implements them

    virtual bool isElement(const ManagedObject *object) const = 0;
    virtual FetchRequest elementFetchRequest() const = 0;
    virtual bool anyShouldBeShown(ManagedObject *element, const QString &string) = 0;
    virtual bool anyIsSmaller(ManagedObject *element, ManagedObject *than) = 0;
    virtual std::vector<Action> anyActions(ManagedObject *element) = 0;
    virtual void anySelected(ManagedObject *element) = 0;
    virtual void anyDoubleClicked(ManagedObject *element, ListRowView *row) = 0;
    virtual void anyPlusClicked(ManagedObject *element) = 0;
    virtual void anyClicked(ManagedObject *element) = 0;
    virtual ManagedObject *anyCreate() = 0;
    virtual void anyDestroy(ListViewBase &listView, ManagedObject *element) = 0;
    virtual ManagedObject *anyFirstSelectedElement(SelectionObjects *so) = 0;
    virtual std::shared_ptr<ListRowView> anyView(ListViewBase &listView, ManagedObject *element, QSizeF bounds, int row) = 0;
    virtual std::optional<QImage> anyIcon(ManagedObject *element) = 0;
    virtual std::optional<QImage> anySecondaryIcon(ManagedObject *element) = 0;
    virtual QString anyToolTipOfSecondaryIcon(ManagedObject *element) = 0;
    virtual QString anyLabelValue(ManagedObject *element) = 0;
    virtual std::optional<QString> anySecondaryLabelValue(ManagedObject *element) = 0;
    virtual std::optional<QString> anyEmoji(ManagedObject *element) = 0;
    virtual std::optional<QColor> anyCircleColor(ManagedObject *element) = 0;
    virtual void anyWhenEdit(ManagedObject *element, const QString &string) = 0;
    virtual bool anyEmphasize(ManagedObject *element) = 0;
    virtual bool anySmallSecondary(ManagedObject *element) = 0;

    // The list that owns this delegate; set by the list when it is built, cleared when it goes.
    ListViewBase *anyListView() const { return m_listView; }
    void setListView(ListViewBase *listView) { m_listView = listView; }

    ListViewDelegateBase(const ListViewDelegateBase &) = delete;
    ListViewDelegateBase &operator=(const ListViewDelegateBase &) = delete;

private:
    ListViewBase *m_listView = nullptr;
};

// The customisation class of a ListView<T>: a subclass overrides the hooks in which its list differs.
// selectionObjectsKind() and isSmaller() have no sensible default and are pure: a subclass that lacks one
// cannot be instantiated. Rows are the standard row unless a subclass makes its own.
template<class T>
class ListViewDelegate : public ListViewDelegateBase
{
public:
    using ListViewDelegateBase::ListViewDelegateBase;

    // Not owning: the list owns its delegate.
    ListView<T> *listView() const { return static_cast<ListView<T> *>(anyListView()); }

    // --- hooks about elements, with their defaults

    virtual T *firstSelectedElement(SelectionObjects *so) { (void)so; return nullptr; }
    // The row of an element; `bounds` are the table's width and the row height. The default is the
    // standard row.
    virtual std::shared_ptr<ListRowView> view(ListView<T> &listView, T *element, QSizeF bounds, int row)
    {
        (void)listView;
        (void)bounds;
        (void)row;
        return std::make_shared<DefaultListViewRow<T>>(*this, element, false);
    }
    // Rebinds a row the delegate keeps (the list itself never asks this). The default rebinds a standard
    // row; a row of another kind is a broken invariant.
    virtual void reuse(ListRowView &rowView, T *element, int row)
    {
        (void)row;
        auto *standard = dynamic_cast<DefaultListViewRow<T> *>(&rowView);
        if (!standard)
            fatalError(QStringLiteral("A list was asked to reuse a row that is not one of its standard rows"));
        standard->reuse(element);
    }
    virtual std::vector<Action> actions(T *element) { (void)element; return {}; }
    virtual void selected(T *element) { (void)element; }
    virtual void doubleClicked(T *element, ListRowView *row) { (void)element; (void)row; }
    virtual void plusClicked(T *element) { (void)element; }
    // Receives the search text exactly as typed.
    virtual bool shouldBeShown(T *element, const QString &string) { (void)element; (void)string; return true; }
    virtual void clicked(T *element) { (void)element; }
    // Mandatory: true when `element` comes before `than`.
    virtual bool isSmaller(T *element, T *than) = 0;
    virtual T *create() { return nullptr; }
    virtual void destroy(ListView<T> &listView, T *element) { (void)listView; (void)element; }
    virtual std::optional<QImage> icon(T *element) { (void)element; return std::nullopt; }
    virtual std::optional<QString> emoji(T *element) { (void)element; return std::nullopt; }
    virtual std::optional<QColor> circleColor(T *element) { (void)element; return std::nullopt; }
    virtual bool smallSecondary(T *element) { (void)element; return false; }
    virtual void whenEdit(T *element, const QString &string) { (void)element; (void)string; }
    virtual bool emphasize(T *element) { (void)element; return false; }
    virtual std::optional<QImage> secondaryIcon(T *element) { (void)element; return std::nullopt; }
    virtual QString toolTipOfSecondaryIcon(T *element) { (void)element; return QString(); }
    virtual QString labelValue(T *element) { (void)element; return QStringLiteral("label value not defined"); }
    virtual std::optional<QString> secondaryLabelValue(T *element) { (void)element; return std::nullopt; }
    virtual T *selectedElement() { return nullptr; }

    // --- the untyped view

    bool isElement(const ManagedObject *object) const final { return dynamic_cast<const T *>(object) != nullptr; }
    FetchRequest elementFetchRequest() const final { return T::fetchRequest(); }
    bool anyShouldBeShown(ManagedObject *e, const QString &s) final { return shouldBeShown(typed(e), s); }
    bool anyIsSmaller(ManagedObject *e, ManagedObject *than) final { return isSmaller(typed(e), typed(than)); }
    std::vector<Action> anyActions(ManagedObject *e) final { return actions(typed(e)); }
    void anySelected(ManagedObject *e) final { selected(typed(e)); }
    void anyDoubleClicked(ManagedObject *e, ListRowView *row) final { doubleClicked(typed(e), row); }
    void anyPlusClicked(ManagedObject *e) final { plusClicked(typed(e)); }
    void anyClicked(ManagedObject *e) final { clicked(typed(e)); }
    ManagedObject *anyCreate() final { return create(); }
    void anyDestroy(ListViewBase &, ManagedObject *e) final { destroy(*listView(), typed(e)); }
    ManagedObject *anyFirstSelectedElement(SelectionObjects *so) final { return firstSelectedElement(so); }
    std::shared_ptr<ListRowView> anyView(ListViewBase &, ManagedObject *e, QSizeF bounds, int row) final
    {
        return view(*listView(), typed(e), bounds, row);
    }
    std::optional<QImage> anyIcon(ManagedObject *e) final { return icon(typed(e)); }
    std::optional<QImage> anySecondaryIcon(ManagedObject *e) final { return secondaryIcon(typed(e)); }
    QString anyToolTipOfSecondaryIcon(ManagedObject *e) final { return toolTipOfSecondaryIcon(typed(e)); }
    QString anyLabelValue(ManagedObject *e) final { return labelValue(typed(e)); }
    std::optional<QString> anySecondaryLabelValue(ManagedObject *e) final { return secondaryLabelValue(typed(e)); }
    std::optional<QString> anyEmoji(ManagedObject *e) final { return emoji(typed(e)); }
    std::optional<QColor> anyCircleColor(ManagedObject *e) final { return circleColor(typed(e)); }
    void anyWhenEdit(ManagedObject *e, const QString &s) final { whenEdit(typed(e), s); }
    bool anyEmphasize(ManagedObject *e) final { return emphasize(typed(e)); }
    bool anySmallSecondary(ManagedObject *e) final { return smallSecondary(typed(e)); }

private:
    // The list hands over only objects it fetched for T (or none).
    static T *typed(ManagedObject *object) { return static_cast<T *>(object); }
};
