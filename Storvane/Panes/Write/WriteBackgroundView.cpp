/*
 * Colours the editor area from the appearance and the paper, and holds the divider of a split
 * editor within its limits. The background recolours itself through its palette and passes each
 * resize on to a callback. The split delegate corrects a moved divider first and then re-fits the
 * editors, so they are fitted to the corrected sizes.
 */
#include "WriteBackgroundView.h"

#include "Writer.h"

#include "PaneView.h"

#include "EditorView/EditorView.h"

#include "Services/ColorExtensions.h"
#include "Services/Constants.h"
#include "Services/DarkMode.h"

#include "Foundation/UserDefaults.h"

#include <QEvent>
#include <QSplitter>

#include <algorithm>

WriteBackgroundView::WriteBackgroundView(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    updateBackground();
}

QColor WriteBackgroundView::backgroundColor() const
{
    // The application's appearance: the view's own palette carries the colour set here.
    if (DarkMode::shared().darkRespectingPreferences())
        return QColor::fromRgbF(0.1f, 0.1f, 0.1f, 1.0f);
    if (specialColor) {
        QColor darkened = darker(*specialColor, 0.93);
        // A translucent paper colour still has to fill the area completely.
        darkened.setAlphaF(1.0f);
        return darkened;
    }
    return QColor::fromRgbF(0.93f, 0.93f, 0.93f, 1.0f);
}

void WriteBackgroundView::updateBackground()
{
    // Setting the colour changes the palette, which calls back here.
    if (m_updating)
        return;
    m_updating = true;
    QPalette colours = palette();
    colours.setColor(QPalette::Window, backgroundColor());
    setPalette(colours);
    m_updating = false;
}

void WriteBackgroundView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        updateBackground();
}

void WriteBackgroundView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (onResize)
        onResize();
}

// The editor splitter's delegate -------------------------------------------------------------------------------

EditorSplitViewDelegate::EditorSplitViewDelegate(Writer &writer, QSplitter &splitView)
    : m_writer(&writer)
    , m_splitView(&splitView)
{
}

void EditorSplitViewDelegate::splitterMoved(int position)
{
    // The splitter's own limits are its ends; the delegate narrows them.
    const int low = constrainMinCoordinate(0);
    const int high = constrainMaxCoordinate(m_splitView->width());
    // In a splitter 1000 wide the limits are 230 and 770, so a position of 100 becomes 230. At 400
    // wide the upper limit, 170, falls below the lower; std::clamp must not be given such a range,
    // so the lower limit is taken.
    const int clamped = high < low ? low : std::clamp(position, low, high);
    if (clamped != position) {
        const QList<int> sizes = m_splitView->sizes();
        int total = 0;
        for (const int size : sizes)
            total += size;
        // The second editor gets what is left of the two sizes. setSizes() does not emit
        // splitterMoved, so this correction does not start another round.
        m_splitView->setSizes({clamped, std::max(0, total - clamped)});
    }
    splitViewDidResizeSubviews();
}

void EditorSplitViewDelegate::splitViewDidResizeSubviews()
{
    // The width is stored once listenTo() holds, but the editors are re-fitted in either case.
    if (m_writer->listenTo() && m_writer->leftView()) {
        UserDefaults::standard().setNumber(defaultLeftSplitViewKey, m_writer->leftView()->width());
        UserDefaults::standard().synchronize();
    }
    for (EditorView *view : m_writer->editorViews())
        view->refit();
}
