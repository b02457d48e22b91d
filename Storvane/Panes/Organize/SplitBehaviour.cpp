#include "SplitBehaviour.h"

#include <QEvent>
#include <QSplitter>
#include <QSplitterHandle>

SplitBehaviour::SplitBehaviour(QSplitter &splitter, QWidget &view)
    : QObject(&splitter)
    , m_splitter(splitter)
    , m_view(&view)
{
    m_splitter.setChildrenCollapsible(false);
    for (int index = 1; index < m_splitter.count(); ++index) {
        QSplitterHandle *handle = m_splitter.handle(index);
        handle->setEnabled(false);
        handle->setCursor(Qt::ArrowCursor);
    }
    if (m_splitter.count() > 1) {
        m_splitter.setStretchFactor(0, 0);
        m_splitter.setStretchFactor(1, 1);
    }
    m_splitter.installEventFilter(this);
    resizeSubviews();
}

void SplitBehaviour::resizeSubviews()
{
    // A page that lies in no window has no width to go by.
    if (!m_view || m_view->isWindow() || m_splitter.count() < 2)
        return;
    const int rest = m_splitter.width() - listColumnWidth - m_splitter.handleWidth();
    QList<int> sizes{listColumnWidth, std::max(0, rest)};
    for (int index = 2; index < m_splitter.count(); ++index)
        sizes << 0;
    m_splitter.setSizes(sizes);
}

bool SplitBehaviour::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_splitter && event->type() == QEvent::Resize) {
        // The splitter spreads the change over its columns first; the rule then sets them.
        static_cast<QObject &>(m_splitter).event(event);
        resizeSubviews();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
