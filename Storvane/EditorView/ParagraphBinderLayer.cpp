/*
 * Keeps a small icon floating over the editor, beside the line that holds the caret.
 * updatePosition() stores the caret's page and a centre in page points, and place() turns these
 * into overlay coordinates at the current zoom. updateOpacity() decides whether the icon shows and
 * places it again, so a zoom change needs no new caret position. The opacity it stores also gates
 * hitArea() and showBindDialog(). The controller is reached through controller(), which can answer
 * null, so callers test it first.
 */
#include "ParagraphBinderLayer.h"

#include "BindMenu.h"
#include "EditorImages.h"
#include "EditorView.h"
#include "PageView.h"

#include "Editor/EditorAppearance.h"
#include "Editor/EditorController.h"
#include "Editor/EditorSelecting.h"
#include "Layout/PageRect.h"
#include "Model/BaseItem.h"
#include "Model/ItemType.h"
#include "Services/ColorExtensions.h"
#include "Services/DarkMode.h"
#include "Services/ImageAdapter.h"
#include "Tree/ItemSplitting.h"

#include <QMenu>
#include <QPainter>

#include <cmath>

ParagraphBinderLayer::ParagraphBinderLayer(EditorView &editorView, QWidget &overlay)
    : QWidget(&overlay)
    , m_editorView(editorView)
{
    setObjectName(QStringLiteral("ParagraphBinder"));
    // The icon lets the mouse through to what lies beneath. Its clicks come by way of hitArea()
    // and showBindDialog().
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    resize(side, side);
    // The callback holds a bare this pointer, which is why the destructor has to unregister it.
    DarkMode::shared().add(this, [this](bool) { update(); });
}

ParagraphBinderLayer::~ParagraphBinderLayer()
{
    // A binder that is gone is no longer told of appearance changes.
    DarkMode::shared().remove(this);
}

EditorController *ParagraphBinderLayer::controller() const
{
    // The raw pointer is used only while the controller's lifetime token lives; it is also null
    // before the first setController().
    return m_controller && !m_controllerAlive.expired() ? m_controller : nullptr;
}

void ParagraphBinderLayer::setController(EditorController &controller)
{
    m_controller = &controller;
    // Pointer and token must come from the same controller, or controller() would vouch for the
    // wrong object.
    m_controllerAlive = controller.lifetime();
    update();
}

bool ParagraphBinderLayer::bindable(const BaseItem *startItem)
{
    if (!startItem)
        return false;
    if (startItem->type() == ItemType::intExt)
        return true;
    return startItem->type() == ItemType::general && !ItemSplitting::container(*startItem, ItemType::tocContainer);
}

// Position and opacity ------------------------------------------------------------------------------------

void ParagraphBinderLayer::updatePosition()
{
    EditorController *owner = controller();
    if (!owner)
        return;
    const std::optional<PageRect> caret = owner->selecting().caretRect();
    if (!caret)
        return;
    // When the editor has no frame for the caret's page, the old page and centre stay, but the
    // opacity is still worked out below.
    if (caret->page && m_editorView.frameFor(*caret->page)) {
        const QRectF &rect = caret->canonical;
        // The x is fixed and the y is the middle of the caret: a top of 100 and a height of 13
        // give 106.5.
        m_centreInPage = QPointF(leftOfPaper, rect.top() + rect.height() / 2);
        m_page = caret->page;
        place();
        update();
    }
    updateOpacity();
}

QPoint ParagraphBinderLayer::centreInPageView() const
{
    const double zoom = m_editorView.zoomFactor();
    // Page points times zoom, with the fraction cut off: (50, 106.5) at zoom 1.25 is (62.5,
    // 133.125) and becomes (62, 133).
    return QPoint(int(std::trunc(m_centreInPage.x() * zoom)), int(std::trunc(m_centreInPage.y() * zoom)));
}

PageView *ParagraphBinderLayer::pageView() const
{
    return m_page ? m_editorView.viewFor(*m_page) : nullptr;
}

void ParagraphBinderLayer::place()
{
    const std::optional<QRect> frame = m_page ? m_editorView.frameFor(*m_page) : std::nullopt;
    if (!frame)
        return;
    // The overlay covers the editor view: the page's origin there plus the centre, less half a side.
    const QPoint topLeft = frame->topLeft() + centreInPageView() - QPoint(side / 2, side / 2);
    // With the page's frame at (100, 20) and a centre of (62, 133), the square starts at (152,
    // 143).
    setGeometry(QRect(topLeft, QSize(side, side)));
    raise();
}

void ParagraphBinderLayer::updateOpacity()
{
    EditorController *owner = controller();
    bool visible = owner && bindable(owner->selecting().startItem());
    if (owner && !owner->selecting().caretRect())
        visible = false;
    // Only in the editor that has the keyboard, in the active window.
    const QWidget *window = m_editorView.window();
    if (window->focusWidget() != &m_editorView || !window->isActiveWindow())
        visible = false;
    if (!shouldShow)
        visible = false;
    // This can be 1 while the page has no frame. The widget is then hidden by setVisible() below,
    // and hitArea() tests the frame for itself.
    m_opacity = visible ? 1 : 0;
    // The page views move with zoom and relayout: the binder keeps its place on its page.
    place();
    setVisible(visible && m_page && m_editorView.frameFor(*m_page));
}

// Drawing -------------------------------------------------------------------------------------------------

QString ParagraphBinderLayer::imageName() const
{
    const EditorController *owner = controller();
    // A page colour of its own outranks dark mode, so the light picture's name is given even then.
    const bool ownColour = owner && owner->appearance().backgroundColor();
    if (!ownColour && DarkMode::shared().darkRespectingPreferences())
        return QStringLiteral("WriteLinkDark");
    return QStringLiteral("WriteLink");
}

QImage ParagraphBinderLayer::image() const
{
    const EditorController *owner = controller();
    if (owner && owner->appearance().backgroundColor())
        return ImageAdapter::tinted(EditorImages::named(QStringLiteral("WriteLink"), false),
                                    inverted(*owner->appearance().backgroundColor()));
    return EditorImages::named(imageName(), DarkMode::shared().dark());
}

void ParagraphBinderLayer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), image());
}

// Clicks --------------------------------------------------------------------------------------------------

std::optional<QRectF> ParagraphBinderLayer::hitArea() const
{
    // The exact comparison works because the opacity is only ever 0 or 1. It starts at 1, so
    // before the first placing it is the missing page that prevents a hit.
    if (m_opacity != 1 || !m_page || !m_editorView.frameFor(*m_page))
        return std::nullopt;
    // These are page view coordinates, without the frame's offset that place() adds for the
    // overlay.
    return QRectF(QPointF(centreInPageView()) - QPointF(side / 2.0, side / 2.0), QSizeF(side, side));
}

QMenu *ParagraphBinderLayer::shownMenu() const
{
    // The pointer clears itself when the menu is deleted, so a closed menu is not touched here.
    return m_shownMenu && m_shownMenu->isVisible() ? m_shownMenu.data() : nullptr;
}

void ParagraphBinderLayer::showBindDialog(const QPoint &globalPosition)
{
    EditorController *owner = controller();
    if (!owner || m_editorView.windowShowsSheet() || m_opacity != 1)
        return;
    if (m_shownMenu)
        m_shownMenu->close();
    // Ownership passes from the smart pointer to the menu itself, which deletes itself on closing.
    // popup() returns at once, so the menu has to outlive this call.
    QMenu *menu = BindMenu::menu(BindMenu::entries(*owner)).release();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_shownMenu = menu;
    menu->popup(globalPosition);
}
