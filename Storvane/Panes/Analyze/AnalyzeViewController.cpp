/*
 * Shows a row of tabs above a content area that holds the selected tab's group. A chosen tab goes
 * through tabChosen() to setViewController(), which makes the new group from the table, swaps it
 * for the old one and calls the appearance hooks of groups that have them. The selected position
 * is kept in the description's dynamic values, where viewWillAppear() reads it back. That method
 * also creates the first group by running the tab's callback, so the content area is empty until
 * it is called.
 */
#include "Panes/Analyze/AnalyzeViewController.h"

#include "Panes/Analyze/AnalyzeGroups.h"
#include "Panes/Analyze/CommonClasses/AnalyzeGenericViewController.h"

#include "Kit/Panes/PaneDescription.h"
#include "Kit/SimpleToolbar/SimpleToolbar.h"

#include "Editor/EditorController.h"
#include "Editor/EditorPages.h"
#include "Services/Constants.h"
#include "Services/ImageAdapter.h"
#include "Services/Localization.h"
#include "Services/NamedColors.h"

#include <QVBoxLayout>

namespace {

// A tab's picture, grey and in the accent colour; the application's picture of that name, else the
// toolbar's own.
QList<QImage> analyzeTabImages(const QString &name)
{
    // A tab whose picture is found in neither place gets an empty list, so it is added without
    // images.
    std::optional<QImage> image = ImageAdapter::shippedImage(name);
    if (!image) {
        const QImage own(QStringLiteral(":/toolbar/%1.png").arg(name));
        if (own.isNull())
            return {};
        image = own;
    }
    return {ImageAdapter::tinted(*image, QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1.0f)),
            ImageAdapter::tinted(*image, strongAccent(true))};
}

} // namespace

const QString AnalyzeViewController::selectedTabKey = QStringLiteral("analyzeViewController");

const std::vector<AnalyzeViewController::Tab> &AnalyzeViewController::tabs()
{
    // The row order is a contract: a row's index is also its toolbar item's index and the number
    // stored under selectedTabKey. Moving a row makes stored selections point at another tab, and
    // the constructor's special case for position 5 must move with it.
    static const std::vector<Tab> table{
        {LocalizedString::WRITE_TOOLBAR_CHARACTERS, QStringLiteral("Toolbar2Characters"),
         QStringLiteral("AnalyzeCharacters"), QStringLiteral("Characters")},
        {LocalizedString::ANALYZE_TOOLBAR_LOCATIONS, QStringLiteral("Toolbar2Locations"),
         QStringLiteral("AnalyzeLocations"), QStringLiteral("Locations")},
        {LocalizedString::ANALYZE_TOOLBAR_PROPS, QStringLiteral("Toolbar2Props"), QStringLiteral("AnalyzeProps"),
         QStringLiteral("Props")},
        {LocalizedString::ANALYZE_TOOLBAR_CHANGE_LOG, QStringLiteral("Toolbar2Log"), QStringLiteral("AnalyzeDiff"),
         QStringLiteral("ChangeLog")},
        {LocalizedString::ANALYZE_TOOLBAR_CAST, QStringLiteral("Toolbar2Cast"), QStringLiteral("AnalyzeCast"),
         QStringLiteral("Cast")},
        {LocalizedString::ANALYZE_REPORTER_SCENES, QStringLiteral("Toolbar2Scenes"), QStringLiteral("AnalyzeScenes"),
         QStringLiteral("Scenes")},
    };
    return table;
}

AnalyzeViewController::AnalyzeViewController(PaneDescription &description,
                                             std::function<std::unique_ptr<ReportRenderer>()> makeRenderer,
                                             QWidget *parent, AnalyzeGroups groups)
    : QWidget(parent)
    , m_description(description)
    , m_makeRenderer(std::move(makeRenderer))
    , m_groups(std::move(groups))
    , m_toolbar(new SimpleToolbar(this))
    , m_mainView(new QWidget(this))
{
    setObjectName(QStringLiteral("AnalyzeVC"));
    m_mainView->setObjectName(QStringLiteral("analyzeMainView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_mainView, 1);
    auto *content = new QVBoxLayout(m_mainView);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);

    m_toolbar->withVerticalLines = false;
    m_toolbar->toolbarBackgroundColor = namedColorSimpleToolbarBG().current();
    // Reads the flag at the time of asking, so the toolbar is told no while setViewController() is
    // in the middle of a swap.
    m_toolbar->switchAllowed = [this] { return !m_ignoreClick; };
    m_toolbar->setFixedHeight(34);
    const bool book = description.editorController().pageQueries().bookBased();
    const std::vector<Tab> &all = tabs();
    for (int position = 0; position < int(all.size()); ++position) {
        // In a book-based document only the label of position 5, the scenes tab, changes; its
        // picture, group and help suffix stay the same.
        const Tab &tab = all[size_t(position)];
        const LocalizedString label =
            position == 5 && book ? LocalizedString::ANALYZE_REPORTER_SECTIONS : tab.label;
        m_toolbar->add(std::nullopt, loc(label), QString(), std::nullopt,
                       {SimpleToolbarItemKind::keepsSelected, SimpleToolbarItemKind::single,
                        SimpleToolbarItemKind::horizontalSmall},
                       false, nullptr, analyzeTabImages(tab.image),
                       [this, position](SimpleToolbarItem *) { tabChosen(position); });
    }
    m_toolbar->calculateWidths();
}

AnalyzeViewController::~AnalyzeViewController()
{
    // The group goes with the content area; it ends its registrations itself.
}

QWidget *AnalyzeViewController::currentGroup() const
{
    // The search stops at direct children because a group's inner widgets would otherwise be
    // listed too. The layout is not a widget and does not appear.
    const QList<QWidget *> children = m_mainView->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    return children.isEmpty() ? nullptr : children.front();
}

int AnalyzeViewController::selectedTab() const
{
    // The toolbar items hold the selection, and their indexes equal tab positions because the
    // constructor adds them in table order. With nothing selected the answer is 0.
    const QList<SimpleToolbarItem *> &items = m_toolbar->items();
    for (int index = 0; index < items.size(); ++index)
        if (items[index]->selected)
            return index;
    return 0;
}

void AnalyzeViewController::tabChosen(int position)
{
    // Choosing the tab already shown keeps its group, since setViewController() returns early; the
    // position is stored either way.
    setViewController(tabs()[size_t(position)].group);
    m_description.dynamicValues.insert(selectedTabKey, position);
}

void AnalyzeViewController::setViewController(const QString &name)
{
    if (name == m_currentChild || m_ignoreClick)
        return;
    m_currentChild = name;
    // Raised until the swap ends, so a call that comes in from a group's hooks or its construction
    // returns at the test above instead of starting a second swap.
    m_ignoreClick = true;
    // Must be fetched before the new group gets its parent, while the old one is the only child of
    // the content area.
    QWidget *old = currentGroup();
    if (old)
        leaveGroup(old);

    // The context is a local that ends with this call; a group that needs its pointers later has
    // to keep them itself.
    AnalyzeGroupContext context{&m_description.editorController(), &m_description.packageManager(), &m_description,
                                m_makeRenderer};
    QWidget *group = m_groups.make(name, context);
    // Null for a plain widget such as the empty panel, which is then shown without the appearance
    // hooks.
    auto *generic = qobject_cast<AnalyzeGenericViewController *>(group);
    if (generic)
        generic->viewWillAppear();
    group->setParent(m_mainView);
    m_mainView->layout()->addWidget(group);
    if (old) {
        m_mainView->layout()->removeWidget(old);
        delete old;
    }
    // Giving a widget a new parent hides it in Qt, so it has to be shown explicitly.
    group->show();
    if (generic)
        generic->viewDidAppear();
    m_ignoreClick = false;
}

void AnalyzeViewController::leaveGroup(QWidget *group)
{
    if (auto *generic = qobject_cast<AnalyzeGenericViewController *>(group))
        generic->viewWillDisappear();
}

void AnalyzeViewController::viewWillAppear()
{
    // Only a whole number names a tab; text or a fraction stored by someone else does not.
    const QVariant stored = m_description.dynamicValues.value(selectedTabKey);
    const int type = stored.metaType().id();
    // A stored 3 reopens the change log; a stored 2.5, the text "3" or a missing value falls back
    // to tab 0, and so does 6, which is past the last row.
    const bool whole = type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt;
    int position = whole ? stored.toInt() : 0;
    if (position < 0 || position >= int(tabs().size()))
        position = 0;
    // Every item is cleared first so that exactly one is selected, which selectedTab() relies on
    // as it returns the first it finds.
    for (SimpleToolbarItem *item : m_toolbar->items()) {
        item->selected = false;
        item->update();
    }
    SimpleToolbarItem *item = m_toolbar->items()[position];
    item->selected = true;
    // Runs the same path as a chosen tab, which builds the group and stores the corrected
    // position.
    item->callback(item);
}

void AnalyzeViewController::viewDidAppear()
{
    if (auto *generic = qobject_cast<AnalyzeGenericViewController *>(currentGroup()))
        generic->addToMenuItems();
}

void AnalyzeViewController::viewWillDisappear()
{
    m_description.dynamicValues.insert(selectedTabKey, selectedTab());
    // The group is made afresh on the next showing, as the pane's screen is.
    if (QWidget *group = currentGroup()) {
        leaveGroup(group);
        m_mainView->layout()->removeWidget(group);
        delete group;
    }
    // Without this the next viewWillAppear() for the same tab would find the name unchanged,
    // return early and leave the content area empty.
    m_currentChild.clear();
}
