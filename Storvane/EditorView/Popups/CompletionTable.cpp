/*
 * Paints and drives the list inside a completion popover. The list hands painting to one row
 * delegate, which has the style draw the background and then puts the picture and name at fixed
 * offsets set by the two table subclasses. A key press goes through handleKey() to the popup first
 * and reaches the list's own navigation only when the popup declines it. The touch bar comes from
 * a replaceable source, and the last one made is kept.
 */
#include "CompletionTable.h"


#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Paints a row as the table's row view lays it out.
class RowDelegate final : public QStyledItemDelegate
{
public:
    explicit RowDelegate(CompletionTable &table) : QStyledItemDelegate(&table), m_table(table) { }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem background = option;
        // initStyleOption() copies the row's text and icon into the option, so they are cleared
        // again afterwards. Otherwise the style would draw them a second time under the ones
        // painted below.
        initStyleOption(&background, index);
        background.text.clear();
        background.icon = QIcon();
        background.features &= ~QStyleOptionViewItem::HasDecoration;
        m_table.style()->drawControl(QStyle::CE_ItemViewItem, &background, painter, &m_table);

        const QRect row = option.rect;
        const QImage picture = index.data(Qt::DecorationRole).value<QImage>();
        if (!picture.isNull())
            painter->drawImage(QRect(row.left() + 2, row.top() + 1, 24, 24), picture);
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(option.font);
        const QFontMetrics metrics(option.font);
        QString name = index.data(Qt::DisplayRole).toString();
        int height = metrics.height();
        if (m_table.nameWidth) {
            name = metrics.elidedText(name, Qt::ElideRight, *m_table.nameWidth);
            height = 20;
        }
        // A label height of 20 with nameTop 2 covers points 2 to 22 of the 27-point row; without
        // nameWidth the font's height is used and the name is not shortened.
        painter->drawText(QRect(row.left() + 35, row.top() + m_table.nameTop, m_table.nameWidth.value_or(row.width()), height),
                          Qt::AlignLeft | Qt::AlignVCenter, name);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return QSize(option.rect.width(), CompletionTable::rowHeight);
    }

private:
    CompletionTable &m_table;
};

} // namespace

CompletionTable::CompletionTable(QWidget *parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    // A view does not own its delegate; the table passed in becomes the delegate's parent and
    // deletes it.
    setItemDelegate(new RowDelegate(*this));
}

CharacterTable::CharacterTable(QWidget *parent)
    : CompletionTable(parent)
{
    nameTop = 2;
    nameWidth = 250;
}

SceneTable::SceneTable(QWidget *parent)
    : CompletionTable(parent)
{
    nameTop = 6;
}

std::shared_ptr<TouchBarBuilder> CompletionTable::makeTouchBar()
{
    m_touchBar = touchbarSource ? touchbarSource() : nullptr;
    return m_touchBar;
}

bool CompletionTable::event(QEvent *event)
{
    // Every key is the list's own: no menu shortcut fires while it has the keyboard.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QListWidget::event(event);
}

void CompletionTable::handleKey(QKeyEvent &event)
{
    if (popup && popup->tableKey(event))
        return;
    // Calls the base class directly; going through the table's own keyPressEvent() would come back
    // here without end.
    QListWidget::keyPressEvent(&event);
}

void CompletionTable::keyPressEvent(QKeyEvent *event)
{
    handleKey(*event);
}
