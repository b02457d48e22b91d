/*
 * Sets up the generic details pane for props and keeps its list in step with the revision and the
 * caret. The constructor hands over the texts, keys and callbacks, and the delegate made here
 * supplies order and rows. A new revision changes the list's predicate and then the selection,
 * while a caret move only reloads the list.
 */
#include "WritePropsViewController.h"

#include "WritePropsListDelegate.h"

#include "Model/ContextFactories.h"
#include "Model/PropsMedia.h"

WritePropsViewController::WritePropsViewController()
    : EntityDetailsPane<Props>({
          .kind = SelectionObjectsKind::props,
          .placeholder = PlanningPaneParts::Placeholder::props,
          .namePrefix = QStringLiteral("props"),
          .listName = QStringLiteral("propsList"),
          .emptyListTitle = LocalizedString::WRITER_PROPS_LIST_TITLE,
          .emptyListText = LocalizedString::WRITER_PROPS_LIST_TEXT,
          .createLabel = LocalizedString::WRITER_PROPS_LIST_CREATE,
          .splitKey = splitKeyName(),
          .addMedia =
              [](ObjectContext &context, Revision &revision, Props &props, const QString &fileName) {
                  props.addToMedia(newPropsMedia(context, &revision, &props, fileName, QStringLiteral("-")));
              },
          .show = &Jumps::toProps,
      })
{
}

WritePropsViewController::~WritePropsViewController() = default;

std::unique_ptr<ListViewDelegate<Props>> WritePropsViewController::makeDelegate(EditorController &editor,
                                                                                PackageManager &packageManager)
{
    auto delegate =
        std::make_unique<WritePropsListDelegate>(editor, packageManager, selectionObjects(), *this, window());
    // The plain pointer is taken before ownership moves to the caller, so it is valid only as long
    // as the list keeps its delegate.
    m_propsDelegate = delegate.get();
    return delegate;
}

void WritePropsViewController::viewWillAppear()
{
    if (m_listView)
        m_listView->enable();
    // The list must hold something before front() is asked for. With a prop already selected, or
    // nothing to select, the current state is only shown again.
    if (!selectedProps() && m_listView && !m_listView->filteredData.empty())
        selectEntity(m_listView->rows().front(), true);
    else
        selected();
    prepareSplitViewWhenWillAppear(*m_splitView);
}

void WritePropsViewController::revisionChanged()
{
    EditorController *editor = controller();
    if (!editor || !m_listView)
        return;
    m_listView->setPredicate(Predicate(QStringLiteral("revision == %@"), {&editor->revision()}));
    // The predicate is set first, so the row picked here belongs to the new revision; an empty
    // list passes null as the selection.
    selectEntity(m_listView->filteredData.empty() ? nullptr : m_listView->rows().front(), false);
}

void WritePropsViewController::selectionChanged(BaseItem *item, BaseItem *oldItem)
{
    // Links depend on the caret's paragraph, so a move to another one can reorder the rows. Going
    // from no paragraph to none still reloads.
    if (oldItem && oldItem == item)
        return;
    if (m_listView)
        m_listView->reload();
}
