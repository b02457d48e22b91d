/*
 * Turns Qt's show and hide events into paired life-cycle calls, with m_shown as the state that
 * pairs them.
 */
#include "Kit/Panes/ShownPage.h"

#include <QHideEvent>
#include <QShowEvent>
#include <QVBoxLayout>

ShownPage::ShownPage(SelectionObjects &selectionObjects, QWidget *parent)
    : QWidget(parent)
    , m_shownSelection(selectionObjects)
{
}

ShownPage::~ShownPage() = default;

ShownPage::Content ShownPage::addContent()
{
    // Becomes the page's own layout; a widget takes just one, so call this once per page.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *content = new QWidget(this);
    outer->addWidget(content);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return {content, layout};
}

void ShownPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous() || m_shown)
        return;
    m_shown = true;
    m_shownSelection.add(*this);
    viewWillAppear();
    viewDidAppear();
}

void ShownPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous() || !m_shown)
        return;
    // The reverse order of showEvent(): the page is still in the selection, and shown() still
    // true, while these two run.
    viewWillDisappear();
    viewDidDisappear();
    m_shownSelection.remove(*this);
    m_shown = false;
}
