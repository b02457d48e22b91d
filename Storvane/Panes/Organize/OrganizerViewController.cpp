/*
 * Runs the Organize pane. A tab click, the stored tab at showing and a jump asked for by a page
 * all lead to setViewController(), which has OrganizePages build the named page and swaps it in.
 * Pages receive their surroundings through pageContext(), as pointers to services this controller
 * owns and callbacks that lead back to it. Three pieces of state belong together: the toolbar's
 * selected marks, the page name in m_currentChild and the tab index in the description's dynamic
 * values. The constructor makes only the empty frame and the bar; viewWillAppear() brings the
 * first page, and endRegistrations() takes back what the appearance hooks registered.
 */
#include "OrganizerViewController.h"
#include "Props/PropsSections.h"

#include "Components/IdeaCards/IdeaCardStripLayers.h"
#include "Components/Sociogram/Page/SociogramSaveChooser.h"
#include "Components/Sociogram/Split/SociogramPrinting.h"

#include "Kit/Menu/MenuManager.h"
#include "Kit/Panes/Jumps.h"
#include "Kit/Panes/PaneDescription.h"
#include "Kit/SimpleToolbar/SimpleToolbar.h"
#include "Kit/ViewExtensions/ViewExtensions.h"

#include "Editor/EditorController.h"
#include "Editor/EditorRevisions.h"
#include "Foundation/MainQueue.h"
#include "Model/Charakter.h"
#include "Model/Sociogram.h"
#include "Selection/SelectionObjects.h"
#include "Services/Constants.h"
#include "Services/ImageAdapter.h"
#include "Services/Localization.h"
#include "Services/NamedColors.h"

#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

Q_LOGGING_CATEGORY(organizerLog, "storvane.organize")

constexpr int organizerTabBarHeight = 36;

// One row per tab: the label and picture for the bar, the page name handed to OrganizePages, and
// the section that helpSection() returns.
struct OrganizerTab
{
    LocalizedString label;
    const char *image;
    QString page;
    const char *help;
};

const OrganizerTab &organizerTab(int index)
{
    // The position of a row is the tab's index everywhere: in the stored value, in goToChar() (1)
    // and in sociogramSelectedInArcBeat() (0). Reordering the rows means changing those as well,
    // and indexes already stored would open another tab. The table is built on the first call.
    static const OrganizerTab tabs[OrganizerViewController::tabCount] = {
        {LocalizedString::ORGANIZE_TOOLBAR_SOCIOGRAM, "Toolbar2Sociogram", OrganizePages::sociogramSplit(),
         "OrganizeSociogram"},
        {LocalizedString::ORGANIZE_TOOLBAR_CHARACTERS, "Toolbar2Characters", OrganizePages::characters(),
         "OrganizeCharacters"},
        {LocalizedString::ORGANIZE_TOOLBAR_LOCATIONS, "Toolbar2Locations", OrganizePages::locations(),
         "OrganizeLocations"},
        {LocalizedString::ORGANIZE_TOOLBAR_PROPS, "Toolbar2Props", OrganizePages::props(), "OrganizeProps"},
    };
    // An index outside the table goes to the nearest end: -1 gives the sociogram row, 9 the props
    // row.
    return tabs[std::clamp(index, 0, OrganizerViewController::tabCount - 1)];
}

// The tab picture: the application's, else the toolbar's own; none draws a tab without picture.
QList<QImage> organizerTabImages(const QString &name)
{
    QImage image;
    if (std::optional<QImage> shipped = ImageAdapter::shippedImage(name))
        image = *shipped;
    else
        image = QImage(QStringLiteral(":/toolbar/%1.png").arg(name));
    if (image.isNull())
        return {};
    // Two copies of the same picture, mid grey first and the accent colour second; the order
    // matters to the toolbar, which receives them as a plain list.
    return {ImageAdapter::tinted(image, QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1.0f)),
            ImageAdapter::tinted(image, strongAccent())};
}

// Copy, cut and paste of the pane act only on a text field that has the keyboard; the pages' other
// views have nothing to copy.
void sendToFocusedText(QWidget *window, const char *command)
{
    // A missing window or no focused widget leaves a null pointer, and the casts below then fail,
    // so nothing happens. The command is called by its slot name because the three text classes
    // share no base class that declares copy, cut and paste.
    QWidget *focused = window ? window->focusWidget() : nullptr;
    if (qobject_cast<QLineEdit *>(focused) || qobject_cast<QTextEdit *>(focused)
        || qobject_cast<QPlainTextEdit *>(focused))
        QMetaObject::invokeMethod(focused, command);
}

} // namespace

QString OrganizerViewController::pageName(int tab)
{
    return organizerTab(tab).page;
}

QString OrganizerViewController::helpSection(std::optional<int> selectedTab)
{
    // No selection and index 0 both give the sociogram section; an index past the end gives the
    // last one, so 7 is cut to 3 and yields "OrganizeProps".
    if (!selectedTab || *selectedTab <= 0)
        return QStringLiteral("OrganizeSociogram");
    return QString::fromLatin1(organizerTab(std::min(*selectedTab, tabCount - 1)).help);
}

OrganizerViewController::OrganizerViewController(PaneDescription &description, QWidget *parent)
    : QWidget(parent)
    , m_paneDescription(description)
    , m_simpleToolbar(new SimpleToolbar(this))
    , m_mainView(new QWidget(this))
    , m_controllerAlive(description.editorController().lifetime())
    , m_cardStripLayers(std::make_unique<IdeaCardStripLayers>())
    , m_linkOpener(std::make_unique<DesktopLinkOpener>())
    , m_printerChooser(std::make_unique<SociogramPrintDialogChooser>())
    , m_saveChooser(std::make_unique<SociogramSaveDialogChooser>())
{
    setObjectName(QStringLiteral("organizerViewController"));
    m_mainView->setObjectName(QStringLiteral("organizerMainView"));
    auto *pageLayout = new QVBoxLayout(m_mainView);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);

    m_simpleToolbar->setFixedHeight(organizerTabBarHeight);
    // The bar keeps its fixed height; the stretch of 1 gives the page area all the height that is
    // left.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_simpleToolbar);
    layout->addWidget(m_mainView, 1);
    buildTabBar();
}

// The page is deleted by hand because it holds plain pointers to the services in the unique_ptr
// members. Left to QWidget's destructor, which deletes children after those members are gone, it
// would be destroyed with dangling pointers.
OrganizerViewController::~OrganizerViewController()
{
    endRegistrations();
    // The page goes first: its own registrations end while the description and controller still exist.
    delete m_currentPage;
}

EditorController &OrganizerViewController::controller() const
{
    return m_paneDescription.editorController();
}

PackageManager &OrganizerViewController::packageManager() const
{
    return m_paneDescription.packageManager();
}

void OrganizerViewController::buildTabBar()
{
    SimpleToolbar &bar = *m_simpleToolbar;
    bar.withVerticalLines = false;
    bar.toolbarBackgroundColor = namedColorSimpleToolbarBG().current();
    // Asked by the bar before it switches, so that a click in the middle of a swap does not move
    // the mark while setViewController() refuses the page.
    bar.switchAllowed = [this] { return !m_ignoreClick; };
    const SimpleToolbarItemKinds kinds{SimpleToolbarItemKind::horizontalSmall, SimpleToolbarItemKind::keepsSelected,
                                       SimpleToolbarItemKind::single};
    for (int index = 0; index < tabCount; ++index) {
        const OrganizerTab &tab = organizerTab(index);
        bar.add(std::nullopt, loc(tab.label), QString(), std::nullopt, kinds, false, nullptr,
                organizerTabImages(QString::fromLatin1(tab.image)), [this, index](SimpleToolbarItem *) {
                    // The callback shows the page and stores the index, but marks nothing; code
                    // that calls it directly has to call markOnly() itself. For the third tab it
                    // asks for the locations page and stores the int 2, a type storedTab()
                    // accepts.
                    setViewController(pageName(index));
                    m_paneDescription.dynamicValues.insert(QString::fromLatin1(Jumps::organizerPageKey), index);
                });
    }
    bar.calculateWidths();
    bar.layoutItems();
}

std::optional<int> OrganizerViewController::selectedTab() const
{
    const QList<SimpleToolbarItem *> &items = m_simpleToolbar->items();
    for (qsizetype index = 0; index < items.size(); ++index) {
        if (items[index]->selected)
            return int(index);
    }
    return std::nullopt;
}

OrganizePageContext OrganizerViewController::pageContext()
{
    // The pointers are lent, and the controller keeps ownership. The two jumps go through a
    // QPointer instead, since a page that was swapped out has no parent any more and is deleted
    // later, possibly after this controller.
    OrganizePageContext context;
    context.paneDescription = &m_paneDescription;
    context.packageManager = &packageManager();
    context.controller = &controller();
    context.organizer = this;
    context.cardStripLayers = m_cardStripLayers.get();
    context.linkOpener = m_linkOpener.get();
    context.printerChooser = m_printerChooser.get();
    context.saveChooser = m_saveChooser.get();
    const QPointer<OrganizerViewController> self(this);
    context.goToChar = [self](Charakter &character) {
        if (self)
            self->goToChar(character);
    };
    context.sociogramSelectedInArcBeat = [self](Sociogram &sociogram) {
        if (self)
            self->sociogramSelectedInArcBeat(sociogram);
    };
    return context;
}

void OrganizerViewController::setViewController(const QString &name)
{
    // Asking for the page already shown is a no-op, so its state is kept. The flag also stops a
    // nested call, made while a page is being created or the old one hidden.
    if (m_currentChild == name || m_ignoreClick)
        return;
    // The name is set before the page is made, so currentChild() already gives the new name during
    // creation; the old one is kept to be put back if no page comes.
    const std::optional<QString> before = m_currentChild;
    m_currentChild = name;
    m_ignoreClick = true;
    QWidget *page = OrganizePages::of(m_paneDescription).create(name, pageContext());
    if (!page) {
        qCWarning(organizerLog) << "no Organize page named" << name;
        m_currentChild = before;
        m_ignoreClick = false;
        return;
    }
    QWidget *old = m_currentPage;
    m_mainView->layout()->addWidget(page);
    m_currentPage = page;
    if (old) {
        // The old page may be the one that asked for the swap (a jump from its own view): it is hidden
        // now, which ends its registrations, and deleted once the event that runs it has returned.
        old->hide();
        m_mainView->layout()->removeWidget(old);
        old->setParent(nullptr);
        old->deleteLater();
    }
    page->show();
    m_ignoreClick = false;
    // The key view loop is recalculated in a later turn of the main queue. By then the page may
    // have been deleted, or swapped out and without a parent, which makes it its own window; both
    // cases are skipped.
    const QPointer<QWidget> shown(page);
    MainQueue::shared().post([shown] {
        if (shown && shown->window() != shown)
            ViewExtensions::recalculateKeyViewLoop(shown->window());
    });
}

void OrganizerViewController::markOnly(int tab)
{
    // Changes only the marks and redraws the bar; no callback runs and no page changes. The tab
    // must be 0 to 3, as the index is not checked here.
    const QList<SimpleToolbarItem *> &items = m_simpleToolbar->items();
    for (SimpleToolbarItem *item : items)
        item->selected = false;
    items[tab]->selected = true;
    m_simpleToolbar->recursiveNeedsDisplay();
}

void OrganizerViewController::goToChar(Charakter &character)
{
    // The character is selected before the page is made, so the new page finds it as the current
    // selection when it is built.
    SelectionObjects &selection = m_paneDescription.selectionObjects();
    selection.activate();
    selection.select(SelectionObjectsCategory::select, SelectionObjectsKind::character,
                     std::optional<SelectedObject>(&character), true, SelectionMode::set, false);
    setViewController(OrganizePages::characters());
    m_paneDescription.dynamicValues.insert(QString::fromLatin1(Jumps::organizerPageKey), 1);
    markOnly(1);
}

void OrganizerViewController::sociogramSelectedInArcBeat(Sociogram &sociogram)
{
    SelectionObjects &selection = m_paneDescription.selectionObjects();
    selection.activate();
    selection.select(SelectionObjectsCategory::select, SelectionObjectsKind::sociogram,
                     std::optional<SelectedObject>(&sociogram), true, SelectionMode::set, false);
    markOnly(0);
    setViewController(OrganizePages::sociogramSplit());
}

int OrganizerViewController::storedTab(const PaneDescription &description)
{
    const QVariant value = description.dynamicValues.value(QString::fromLatin1(Jumps::organizerPageKey));
    // Only whole-number types count. A missing value, a text "2" or a 2.0 takes the default branch
    // and gives 0, and so does an integer outside the range, such as 4.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        const qlonglong tab = value.toLongLong();
        return tab >= 0 && tab < tabCount ? int(tab) : 0;
    }
    default:
        return 0;
    }
}

void OrganizerViewController::viewWillAppear()
{
    if (!m_controllerAlive.expired())
        m_membership.join(&controller());
    // The tab is marked first because the callback does not do it. The callback is then run as if
    // the tab had been clicked, which shows the page and writes the checked index back to the
    // description.
    const int tab = storedTab(m_paneDescription);
    markOnly(tab);
    SimpleToolbarItem *item = m_simpleToolbar->items()[tab];
    item->callback(item);
}

void OrganizerViewController::viewDidAppear()
{
    // A widget without a parent window is its own window(); there is no document window whose
    // menus could take the entries.
    if (window() != this)
        implAddToMenuItems();
}

void OrganizerViewController::viewWillDisappear()
{
    m_paneDescription.dynamicValues.insert(QString::fromLatin1(Jumps::organizerPageKey), selectedTab().value_or(0));
    endRegistrations();
}

void OrganizerViewController::endRegistrations()
{
    // Runs from viewWillDisappear() and again from the destructor, so each step has to bear being
    // repeated. A window without a menu manager gives null and leaves nothing to remove.
    m_membership.leave();
    MenuManager::release(this);
    if (window() != this) {
        if (MenuManager *menus = MenuManager::existing(*window()))
            menus->removeEntries(this);
    }
}

void OrganizerViewController::implAddToMenuItems()
{
    QWidget &window = *this->window();
    MenuManager &menus = MenuManager::shared(this, window);
    const QPointer<QWidget> windowRef(&window);
    // currentMenuEntry() is the entry that add() has just made, so action and checker must be set
    // before the next add(). The checker leaves these commands enabled at all times;
    // sendToFocusedText() does nothing when no text field has the focus.
    const auto textCommand = [&menus, windowRef](MenuItemId item, const char *command) {
        menus.add(item);
        menus.currentMenuEntry()->action = [windowRef, command] { sendToFocusedText(windowRef, command); };
        menus.currentMenuEntry()->checker = [] { return true; };
    };
    EditorController *controller = &this->controller();
    const std::weak_ptr<const void> alive = m_controllerAlive;
    // Guards the plain controller pointer captured below: it may be used only after usable() has
    // returned true, which is why that test stands first in each condition. It fails once this
    // view or the editor controller is gone.
    const auto usable = [self = QPointer<OrganizerViewController>(this), alive] { return self && !alive.expired(); };
    textCommand(MenuItemId::menuCopy, "copy");
    menus.add(MenuItemId::menuNextRevision);
    menus.currentMenuEntry()->action = [usable, controller] {
        if (usable() && !controller->revisions().nextRevision())
            qCWarning(organizerLog) << "the next revision could not be shown";
    };
    // The command is disabled at the last revision, and also when usable() fails.
    menus.currentMenuEntry()->checker = [usable, controller] { return usable() && !controller->revisions().isLastRevision(); };
    menus.add(MenuItemId::menuPreviousRevision);
    menus.currentMenuEntry()->action = [usable, controller] {
        if (usable() && !controller->revisions().previousRevision())
            qCWarning(organizerLog) << "the previous revision could not be shown";
    };
    menus.currentMenuEntry()->checker = [usable, controller] { return usable() && !controller->revisions().isFirstRevision(); };
    textCommand(MenuItemId::menuCut, "cut");
    textCommand(MenuItemId::menuPaste, "paste");
}
