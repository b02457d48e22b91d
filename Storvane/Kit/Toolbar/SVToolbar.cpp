#include "Kit/Toolbar/SVToolbar.h"

#include "Kit/Window/SVWindow.h"
#include "Kit/Controls/SVButton.h"
#include "Kit/ElidedLabel.h"
#include "Kit/Panes/Pane.h"
#include "Kit/Panes/PaneContainer.h"
#include "Kit/SimpleToolbar/SimpleToolbar.h"
#include "Kit/Toolbar/ToolbarBackgroundView.h"
#include "Kit/Toolbar/ToolbarDocument.h"
#include "Kit/ViewExtensions/YUpGeometry.h"

#include "Foundation/FatalError.h"
#include "Foundation/MainQueue.h"
#include "Services/Constants.h"
#include "Services/ImageAdapter.h"
#include "Services/Log.h"
#include "Services/Localization.h"
#include "Services/NamedColors.h"
#include "Text/AttributedString.h"

#include <QToolBar>

#include <algorithm>
#include <cmath>

namespace {

using Kind = SimpleToolbarItemKind;

int toolbarCountIdentifier = 0;

constexpr qreal bandHeight = ToolbarBackgroundView::height;
// Between the document title's last letter and the first pane tab.
constexpr qreal titleGap = 12;

// A y-up frame in the band, as the widget's geometry.
QRect inBand(qreal x, qreal y, qreal width, qreal height)
{
    return YUp::toQt(QRectF(x, y, width, height), bandHeight).toRect();
}

// The picture of that name: the application's, else the toolbar's own (the pane tabs and the new-window
// button); none when neither has one (a pane may name a group picture it does not ship yet).
std::optional<QImage> toolbarPicture(const QString &name)
{
    if (std::optional<QImage> shipped = ImageAdapter::shippedImage(name))
        return shipped;
    const QImage own(QStringLiteral(":/toolbar/%1.png").arg(name));
    if (own.isNull())
        return std::nullopt;
    return own;
}

// A tab's two pictures from one image name: grey, and in the accent colour when selected.
QList<QImage> tabImages(const QString &name)
{
    const std::optional<QImage> image = toolbarPicture(name);
    if (!image)
        return {};
    return {ImageAdapter::tinted(*image, QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1.0f)),
            ImageAdapter::tinted(*image, strongAccent(true))};
}

// Every tab of the bar unselected and redrawn, then the one at the index selected. An index outside the
// bar is the caller's mistake: it is logged and nothing changes.
void markOnly(SimpleToolbar &bar, int index)
{
    if (index < 0 || index >= bar.items().size()) {
        logw(DebugRealm::important, QStringLiteral("No tab %1 in a bar of %2").arg(index).arg(bar.items().size()));
        Q_ASSERT(false);
        return;
    }
    for (SimpleToolbarItem *item : bar.items()) {
        item->selected = false;
        item->update();
    }
    bar.items()[index]->selected = true;
}

} // namespace

SVToolbar::SVToolbar(SVWindow &window, ToolbarDocument *document, bool secondary, ToolbarBackgroundView &view,
                     const AttributedString &name)
    : QObject(&window)
    , m_toolbarTitle(new ElidedLabel(QStringLiteral("NAN.file"), &view))
    , m_inSecondaryWindow(secondary)
    , m_toolbar(new QToolBar(&window))
    , m_document(document)
    , m_documentObject(dynamic_cast<QObject *>(document))
    , m_window(&window)
    , m_help(new SVButton({.label = QStringLiteral("?"), .labelSize = 18}, &view))
    , m_viewBehindToolbar(&view)
{
    if (document && !m_documentObject)
        fatalError(QStringLiteral("a window toolbar's document must be a QObject"));
    // Shown by setup().
    m_toolbar->hide();
    m_toolbarTitle->hide();
    m_help->hide();
    m_toolbar->setObjectName(QStringLiteral("StorvaneToolbar%1").arg(toolbarCountIdentifier));
    ++toolbarCountIdentifier;
    setTitle(name);
}

SVToolbar::~SVToolbar() = default;

PaneContainer *SVToolbar::container() const
{
    return static_cast<PaneContainer *>(m_container.data());
}

ToolbarDocument *SVToolbar::document() const
{
    return m_documentObject ? m_document : nullptr;
}

void SVToolbar::setTitle(const AttributedString &name)
{
    m_toolbarTitle->setText(name.string());
    const QList<AttributedString::Run> runs = name.runs();
    if (!runs.isEmpty() && runs.first().attributes.font)
        m_toolbarTitle->setFont(runs.first().attributes.font->toQFont());
    m_toolbarTitle->resize(m_toolbarTitle->width(), m_toolbarTitle->sizeHint().height());
}

void SVToolbar::setup(PaneContainer *container)
{
    // An empty platform tool bar, as every document window has; the band holds the controls.
    m_toolbar->setMovable(false);
    m_window->addToolBar(m_toolbar);
    m_toolbar->hide();
    m_container = container;

    m_help->mainAction = [this] {
        if (PaneContainer *shown = this->container())
            shown->showHelp();
    };

    const QColor background = namedColorToolbar().current();
    // In a further window the pane tabs and the new-window button stay hidden; they are still laid out.
    m_simpleToolbar = new SimpleToolbar(m_viewBehindToolbar);
    m_simpleToolbar->hide();
    m_simpleToolbar->setGeometry(inBand(1, 0, 500, bandHeight));
    m_groupSimpleToolbar = new SimpleToolbar(m_viewBehindToolbar);
    m_groupSimpleToolbar->setGeometry(inBand(1, 0, 160, bandHeight));
    for (SimpleToolbar *bar : {m_simpleToolbar, m_groupSimpleToolbar})
        bar->toolbarBackgroundColor = background;
    m_simpleToolbar->withVerticalLines = false;

    struct PaneTab
    {
        SimpleToolbarItemIdentifier id;
        const char *image;
        LocalizedString label;
    };
    const PaneTab paneTabs[] = {
        {SimpleToolbarItemIdentifier::toolbar1, "ToolbarWrite", LocalizedString::MAINDOC_HEADERS_WRITE},
        {SimpleToolbarItemIdentifier::toolbar2, "ToolbarOrganize", LocalizedString::MAINDOC_HEADERS_ORGANIZE},
        {SimpleToolbarItemIdentifier::toolbar3, "ToolbarAnalyze", LocalizedString::MAINDOC_HEADERS_ANALYZE},
        {SimpleToolbarItemIdentifier::toolbar4, "ToolbarCreate", LocalizedString::MAINDOC_HEADERS_CREATIVE_CORNER},
    };
    int index = 0;
    for (const PaneTab &tab : paneTabs) {
        m_simpleToolbar->add(tab.id, loc(tab.label), QString(), std::nullopt,
                             {Kind::keepsSelected, Kind::single, Kind::horizontal}, false, nullptr,
                             tabImages(QString::fromLatin1(tab.image)), [this, index](SimpleToolbarItem *) {
                                 if (ToolbarDocument *owner = document())
                                     owner->segControlClicked(index);
                             });
        ++index;
    }
    const QList<SimpleToolbarItem *> &tabs = m_simpleToolbar->items();
    for (SimpleToolbarItem *tab : tabs)
        tab->calculateWidth(tab == tabs.last());

    m_popUpNewWindowButton =
        new SVButton({.image = toolbarPicture(QStringLiteral("ToolbarNewWindow")), .templateImage = true},
                     m_viewBehindToolbar);
    m_popUpNewWindowButton->hide();
    m_popUpNewWindowButton->setCheckable(true);
    m_popUpNewWindowButton->setToolTip(loc(LocalizedString::OPEN_NEW_WINDOW_TOOLTIP));
    m_popUpNewWindowButton->mainAction = [this] {
        m_popUpNewWindowButton->setChecked(true);
        if (ToolbarDocument *owner = document())
            owner->secondaryWindow();
    };

    QList<QWidget *> controls{m_groupSimpleToolbar};
    if (!m_inSecondaryWindow)
        controls << m_simpleToolbar << m_popUpNewWindowButton;
    controls << m_toolbarTitle << m_help;
    for (QWidget *control : controls) {
        control->raise();
        control->show();
    }
    layout();
}

void SVToolbar::layout()
{
    if (!m_simpleToolbar || !m_groupSimpleToolbar)
        fatalError(QStringLiteral("the window toolbar is laid out before its setup"));
    const qreal width = m_window->contentView().width();

    // A further window's title starts where it would start beside the (hidden) new-window button.
    m_popUpNewWindowButton->setGeometry(inBand(70, 8, 40, 22));
    const qreal fittingWidth = m_popUpNewWindowButton->sizeHint().width();
    const qreal titleX = 70 + fittingWidth + 20;

    const QSize paneTabsSize = m_simpleToolbar->size();
    const qreal paneTabsX = std::floor(width * 0.5 - paneTabsSize.width() * 0.5);
    m_simpleToolbar->move(int(paneTabsX), m_simpleToolbar->y());
    // The tabs are centred on their bar and reach past its ends when their labels are wide, so the
    // title keeps clear of the first tab itself, not of the bar.
    m_simpleToolbar->layoutItems();
    qreal firstTabX = 0;
    for (const SimpleToolbarItem *tab : m_simpleToolbar->items())
        firstTabX = std::min<qreal>(firstTabX, tab->x());
    const qreal paneTabsLeft = paneTabsX + firstTabX - titleGap;
    const qreal titleHeight = m_toolbarTitle->height();
    // Where the pane tabs leave no room, the title takes none; else it is cut with an ellipsis.
    m_toolbarTitle->setGeometry(inBand(titleX, 11, std::max<qreal>(0, paneTabsLeft - titleX), titleHeight));

    m_groupSimpleToolbar->move(int(width - 70 - m_groupSimpleToolbar->width()), m_groupSimpleToolbar->y());
    m_help->setGeometry(inBand(width - 50, 4, 30, 30));
}

void SVToolbar::updateTabGroups(const QStringList &images, const QStringList &)
{
    m_groupSimpleToolbar->removeAllItems();
    m_groupSimpleToolbar->withVerticalLines = false;
    for (int i = 0; i < images.size(); ++i) {
        m_groupSimpleToolbar->add(SimpleToolbarItemIdentifier::cards, QString(), QString(), std::nullopt,
                                  {Kind::onlyImage, Kind::keepsSelected, Kind::single, Kind::horizontal}, false,
                                  nullptr, tabImages(images[i]), [this, i](SimpleToolbarItem *) { selectGroup(i); });
    }
    m_groupSimpleToolbar->layoutItems();
    MainQueue::shared().post([self = QPointer<SVToolbar>(this)] {
        if (self)
            self->layout();
    });
}

void SVToolbar::select(int pane)
{
    if (m_inSecondaryWindow)
        return;
    markOnly(*m_simpleToolbar, pane);
    m_indexOfSelectedPane = pane;
}

void SVToolbar::paneSegmentClickWasAccepted(std::optional<int> index)
{
    if (index) {
        m_indexOfSelectedPane = *index;
        return;
    }
    markOnly(*m_simpleToolbar, m_indexOfSelectedPane);
}

void SVToolbar::selectGroup(int group)
{
    m_indexOfSelectedGroup = group;
    markOnly(*m_groupSimpleToolbar, group);
    if (PaneContainer *shown = container(); shown && shown->pane())
        shown->pane()->sharedSelect(group);
}

void SVToolbar::highlight(int group)
{
    m_indexOfSelectedGroup = group;
    markOnly(*m_groupSimpleToolbar, group);
}

void SVToolbar::allPopsClosed()
{
    if (m_popUpNewWindowButton)
        m_popUpNewWindowButton->setChecked(false);
}

void SVToolbar::willBecomeActive()
{
    m_viewBehindToolbar->setOpacity(1);
}

void SVToolbar::resignActive()
{
    m_viewBehindToolbar->setOpacity(0.7);
}

SVToolbar *SVToolbar::create(SVWindow &newWindow, ToolbarDocument *document, PaneContainer *paneContainer,
                             const AttributedString &name)
{
    auto *band = new ToolbarBackgroundView(newWindow);
    newWindow.setToolbarBackgroundView(band);
    band->show();
    auto *toolbar = new SVToolbar(newWindow, document, true, *band, name);
    newWindow.setSvToolbar(toolbar);
    toolbar->setup(paneContainer);
    if (paneContainer && paneContainer->pane()) {
        const TabGroups groups = paneContainer->pane()->tabGroups();
        toolbar->updateTabGroups(groups.images, groups.tooltips);
    }
    band->layout();
    return toolbar;
}
