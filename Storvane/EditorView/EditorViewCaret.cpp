// The page editor's caret: where it stands, when it shows, its colour and blink, and the reactions to a
// selection change.
#include "EditorView.h"

#include "EditorCaret.h"
#include "EditorRuler.h"
#include "ParagraphBinderLayer.h"
#include "PageView.h"

#include "Editor/EditorAppearance.h"
#include "Editor/EditorController.h"
#include "Editor/EditorSelecting.h"
#include "Model/BaseItem.h"
#include "Model/Page.h"
#include "Selection/Selection.h"
#include "Services/DarkMode.h"

#include <QFocusEvent>
#include <QPointer>

#include <cmath>

namespace {

bool keyWindowAndFocused(const QWidget &view)
{
    return view.window()->isActiveWindow() && view.hasFocus();
}

} // namespace

std::optional<QRect> EditorView::caretRectInView() const
{
    if (!controllerAlive())
        return std::nullopt;
    const std::optional<PageRect> caret = m_controller->selecting().caretRect();
    const std::optional<QRect> frame = caret && caret->page ? frameFor(*caret->page) : std::nullopt;
    if (!frame)
        return std::nullopt;
    return EditorCaret::barFor(caret->canonical, m_zoomFactor, frame->topLeft());
}

void EditorView::showCaret()
{
    if (!controllerAlive() || !keyWindowAndFocused(*this))
        return;
    m_caret->setShown(true);
    const std::optional<PageRect> caret = m_controller->selecting().caretRect();
    if (!caret)
        return;
    if (const std::optional<QRect> bar = caretRectInView()) {
        m_caret->place(*bar);
    } else {
        // A page without a view: the new height, the old place.
        m_caret->place(QRect(m_caret->pos(), QSize(1, int(std::trunc(caret->canonical.height() * m_zoomFactor)))));
    }
}

void EditorView::updateCaret()
{
    if (EditorCaret::visible(keyWindowAndFocused(*this), m_caret->on && m_caret->enabled, active()))
        showCaret();
    else
        m_caret->setShown(false);
}

void EditorView::blink()
{
    const QPalette palette = this->palette();
    const bool dark = DarkMode::shared().darkRespectingPreferencesFor(&palette);
    m_caret->setColor(EditorCaret::colorFor(dark, controllerAlive() ? m_controller->appearance().backgroundColor() : std::nullopt));
    m_caret->on = !m_caret->on;
    updateCaret();
}

void EditorView::selectionWasChanged(BaseItem *item, std::optional<qsizetype>, BaseItem *oldItem,
                                     std::optional<qsizetype>, bool)
{
    if (!controllerAlive())
        return;
    // Typed text asks for the caret to be brought into sight once its new place is known. Typed past the
    // last laid-out character (at a paragraph's end), the caret has no place until the layout's pass,
    // which can come after this notification: the dispatcher's post-actions run after that pass.
    if (m_centerCaretWhenNotified) {
        m_centerCaretWhenNotified = false;
        if (!bringCaretIntoSight()) {
            QPointer<EditorView> view(this);
            m_controller->addPostAction(QStringLiteral("centercaret"), [view] {
                if (view)
                    view->centerCaretIfNotVisible();
            });
        }
    }
    m_caret->enabled = m_controller->selecting().collapsed();
    if (!m_caret->enabled) {
        m_caret->setShown(false);
    } else {
        // Shown at once, and held through the next blink: a moved caret is seen for a whole period.
        showCaret();
        m_caret->on = false;
    }
    if (m_binderLayer)
        m_binderLayer->updatePosition();
    if (m_ruler)
        m_ruler->updateMarkers();
    const bool atEnd = m_controller->selection().exists() && m_controller->selecting().atEnd();
    const bool inCue = item && item->type() == ItemType::persona;
    if (EditorCaret::dropsTouchBar(oldItem, item, atEnd, m_caret->oldAtEnd, inCue) && dropTouchBar
        && !touchBarStillShows())
        dropTouchBar();
    m_caret->oldAtEnd = atEnd;
}

void EditorView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    m_caret->setShown(false);
}
