#pragma once

#include "Kit/Lists/ListView.h"
#include "Kit/Lists/ListViewDelegate.h"
#include "Kit/Lists/OrganizePropsListDelegate.h"
#include "Kit/StackedRows/StackedRowsDelegate.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DeleteableTextField;
class EditorController;
class ManagedObject;
class PackageManager;
class Props;
class PropsLink;
class PropsScenes;
class Scene;
class StackedRowsViewController;

// Opens a web address outside the application. A window's opener is the desktop's; a test hands the
// page one that records what would open.
class LinkOpener
{
public:
    virtual ~LinkOpener() = default;
    virtual void open(const QUrl &url) = 0;
};

// Hands the address to the user's browser.
class DesktopLinkOpener final : public LinkOpener
{
public:
    void open(const QUrl &url) override;
};

namespace PropsLinks {

// The address a typed link opens: the text trimmed, "http://" put in front when it names no http or
// https scheme, parsed tolerantly (typed percent-escapes and fragments stay as typed). None for fewer
// than four characters, for another scheme, and for anything that is not an http or https address with
// a host: nothing else ever reaches the opener.
std::optional<QUrl> addressToOpen(const QString &typed);

} // namespace PropsLinks

namespace PropsRows {

// Brings the stack's rows in line with `count` entries: each kept row is filled for its entry, the
// missing ones are made, those over are taken out (deleted on a later turn, as the stack does).
void refill(StackedRowsViewController &stack, StackedRowsDelegate &delegate, std::size_t count,
            const std::function<std::unique_ptr<QWidget>(std::size_t)> &make,
            const std::function<void(QWidget &, std::size_t)> &fill);

// The deletable field of a row made for `entry`, its delete button set to delete the entry from its
// context as one undo step named `stepName` (without a controller the entry is simply deleted). A row
// without such a field is a broken invariant and ends the program.
DeleteableTextField &fieldFor(QWidget &row, ManagedObject *entry, EditorController *controller, const QString &stepName);

} // namespace PropsRows

// A stack of the props page whose rows show the prop's entries of one kind, one row each. The rows are
// made all at once for the stack (views()), or brought in line with the entries by refill(), which
// keeps the rows the stack has and fills them anew: selecting another prop costs no more than the rows
// that differ.
template<class Entry>
class PropsEntriesStackDelegate : public StackedRowsDelegate
{
public:
    Props *props = nullptr;
    EditorController *controller;
    PackageManager *packageManager;

    std::vector<std::unique_ptr<QWidget>> views() override
    {
        std::vector<std::unique_ptr<QWidget>> rows;
        for (Entry *entry : entries())
            rows.push_back(makeRow(entry));
        return rows;
    }

    void refill(StackedRowsViewController &stack)
    {
        const std::vector<Entry *> shown = entries();
        PropsRows::refill(
            stack, *this, shown.size(), [&](std::size_t index) { return makeRow(shown[index]); },
            [&](QWidget &row, std::size_t index) { fill(row, shown[index]); });
    }

protected:
    PropsEntriesStackDelegate(EditorController *controller, PackageManager *packageManager)
        : controller(controller)
        , packageManager(packageManager)
    {
    }

    // The shown prop's entries in their order; none without a prop.
    virtual std::vector<Entry *> entries() const = 0;
    // A new row for the entry with one deletable field, filled by fill().
    virtual std::unique_ptr<QWidget> makeRow(Entry *entry) = 0;
    // Shows the entry in the field of its row.
    virtual void showEntry(DeleteableTextField &field, Entry *entry) = 0;
    // The Edit menu's name of the step that deletes an entry.
    virtual QString deleteStepName() const = 0;

    // Fills a row made by makeRow() for the entry: its field shows the entry, its delete button deletes it.
    void fill(QWidget &row, Entry *entry)
    {
        showEntry(PropsRows::fieldFor(row, entry, controller, deleteStepName()), entry);
    }
};

// The rows of the prop's links: a label, the address (bound to the link, editable, deletable) and an
// open button. The add button makes a new empty link; the page rebuilds the rows when the change
// arrives.
class PropsLinksStackDelegate : public PropsEntriesStackDelegate<PropsLink>
{
public:
    static constexpr int rowHeight = 22;
    static constexpr qreal fieldLeftMargin = 134;
    static constexpr qreal fieldHeight = 20;

    // The opener is not owned and outlives the delegate; none opens nothing.
    PropsLinksStackDelegate(EditorController *controller, PackageManager *packageManager, LinkOpener *linkOpener);

    LinkOpener *linkOpener;

    void addClicked(QAbstractButton *button) override;

    // The open button's action for the text in its row's field: the address it names, if any, to the opener.
    static void open(LinkOpener &opener, const QString &text);

private:
    std::vector<PropsLink *> entries() const override;
    std::unique_ptr<QWidget> makeRow(PropsLink *link) override;
    void showEntry(DeleteableTextField &field, PropsLink *link) override;
    QString deleteStepName() const override;
};

// The rows of the scenes the prop is needed in: a label and the scene's heading, deletable (which
// removes only the link to the scene). The add button asks the page to open its scene chooser.
class PropsScenesStackDelegate : public PropsEntriesStackDelegate<PropsScenes>
{
public:
    PropsScenesStackDelegate(EditorController *controller, PackageManager *packageManager,
                             std::function<void(QAbstractButton *)> addScene);

    void addClicked(QAbstractButton *button) override;

private:
    std::vector<PropsScenes *> entries() const override;
    std::unique_ptr<QWidget> makeRow(PropsScenes *entry) override;
    void showEntry(DeleteableTextField &field, PropsScenes *entry) override;
    QString deleteStepName() const override;

    std::function<void(QAbstractButton *)> m_addScene;
};

// The scene chooser of the props page: the scenes not linked to the prop yet, in script order, found by
// their search text; a plus or a double click hands the scene to `action` and leaves the chooser open.
class PropsViewSceneViewDelegate : public ListViewDelegate<Scene>
{
public:
    PropsViewSceneViewDelegate(EditorController &controller, SelectionObjects *selectionObjects, QWidget *parentView,
                               PackageManager &packageManager);

    std::function<void(Scene *)> action = [](Scene *) {};
    Props *props = nullptr;

    std::vector<ListViewDelegateAttribute> with() override { return {ListViewDelegateAttribute::filter}; }
    bool shouldBeShown(Scene *element, const QString &string) override;
    bool isSmaller(Scene *element, Scene *than) override;
    QString labelValue(Scene *element) override;
    bool acceptsClick() override { return false; }
    bool acceptsDoubleClick() override { return true; }
    bool plus() override { return true; }
    void plusClicked(Scene *element) override;
    void doubleClicked(Scene *element, ListRowView *row) override;
    SelectionObjectsKind selectionObjectsKind() override;
    qreal rowHeight() override { return 26; }
};

// The props list of the page: as the Organize list, and it tells the page about each prop it makes.
class PropsPageListDelegate final : public OrganizePropsListDelegate
{
public:
    using OrganizePropsListDelegate::OrganizePropsListDelegate;

    std::function<void(Props *)> afterCreate = [](Props *) {};

    Props *create() override
    {
        Props *made = OrganizePropsListDelegate::create();
        if (made)
            afterCreate(made);
        return made;
    }
};
