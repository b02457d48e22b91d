/*
 * Builds a header above a column of rows and fills that column from the delegate. A show that the
 * program itself caused runs viewWillAppear and so reload(), which empties the column, takes over
 * fresh row widgets and queues the follow-up work on fields and tab order. update() joins the same
 * path after telling the delegate. Rows are found as direct children of m_rows, so no other widget
 * may be parented there.
 */
#include "Kit/StackedRows/StackedRowsViewController.h"

#include "Kit/StackedRows/StackedRowsDelegate.h"
#include "Kit/ViewExtensions/ViewExtensions.h"

#include "Foundation/MainQueue.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

StackedRowsViewController::StackedRowsViewController(QWidget *parent)
    : AutogrowFriendlyNSViewController(parent)
    , m_rows(new QWidget(this))
    , m_nameTextField(new QLabel(this))
    , m_addButton(new QPushButton(QStringLiteral("+"), this))
{
    QFont titleFont = m_nameTextField->font();
    titleFont.setBold(true);
    m_nameTextField->setFont(titleFont);
    m_nameTextField->setObjectName(QStringLiteral("nameTextField"));

    m_addButton->setObjectName(QStringLiteral("addButton"));
    m_addButton->setAccessibleName(tr("Add"));
    m_addButton->setFlat(true);
    connect(m_addButton, &QPushButton::clicked, this, [this] { add(m_addButton); });

    m_rows->setObjectName(QStringLiteral("rows"));
    // Maximum keeps the column from growing past its size hint, so spare height goes to the
    // stretch below.
    m_rows->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *stack = new QVBoxLayout(m_rows);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);

    auto *header = new QHBoxLayout;
    header->addWidget(m_nameTextField, 1);
    header->addWidget(m_addButton);
    auto *column = new QVBoxLayout(this);
    column->addLayout(header);
    column->addWidget(m_rows);
    column->addStretch(1); // the rows keep to the top
}

// Left to Qt, the rows would be deleted by the base destructor, which runs after the member
// `delegate` is already gone.
StackedRowsViewController::~StackedRowsViewController()
{
    // The rows go before the delegate that made them.
    qDeleteAll(m_rows->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

void StackedRowsViewController::showEvent(QShowEvent *event)
{
    // Spontaneous shows come from the window system, such as restoring a minimised window; they
    // keep the present rows.
    if (!event->spontaneous())
        viewWillAppear();
    AutogrowFriendlyNSViewController::showEvent(event);
}

void StackedRowsViewController::viewWillAppear()
{
    showOrHideAddButton();
    m_nameTextField->setText(name.value_or(QString()));
    reload();
}

void StackedRowsViewController::viewDidAppear()
{
    // Instead of the growing fields' pass, which reload() queues itself.
    ViewExtensions::recalculateKeyViewLoop(window());
}

void StackedRowsViewController::showOrHideAddButton()
{
    m_addButton->setHidden(delegate != nullptr && !delegate->showAdd());
}

void StackedRowsViewController::add(QObject *sender)
{
    // A null sender or one that is not a button becomes null here and is ignored.
    auto *button = qobject_cast<QAbstractButton *>(sender);
    if (button != nullptr && delegate != nullptr)
        delegate->addClicked(button);
}

void StackedRowsViewController::reload()
{
    showOrHideAddButton();
    removeAll();
    if (delegate != nullptr) {
        for (std::unique_ptr<QWidget> &made : delegate->views()) {
            // Nothing owns the row between release() and addWidget(), which makes it a child of
            // m_rows.
            QWidget *view = made.release();
            m_rows->layout()->addWidget(view);
            // A layout would show the row only on a later turn; the delegate may want it shown now.
            // A row its delegate hid stays hidden.
            if (!(view->isHidden() && view->testAttribute(Qt::WA_WState_ExplicitShowHide)))
                view->setVisible(true);
            delegate->afterAdditionOfView(view);
        }
    }
    // The controller may be destroyed before the queued block runs; the QPointer is then null and
    // the block does nothing.
    QPointer<StackedRowsViewController> self = this;
    MainQueue::shared().post([self] {
        if (!self)
            return;
        resizeAutogrowableBoundTextFields(self);
        ViewExtensions::recalculateKeyViewLoop(self->window());
    });
}

void StackedRowsViewController::update()
{
    // The delegate goes first so that views(), called by reload(), can already build on what it
    // updated.
    if (delegate != nullptr)
        delegate->update();
    reload();
}

void StackedRowsViewController::removeAll()
{
    for (QWidget *row : m_rows->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        m_rows->layout()->removeWidget(row);
        row->hide();
        // Detaching at once, before the delayed deletion, keeps the row from being found again by
        // a further removeAll() or by the destructor.
        row->setParent(nullptr);
        row->deleteLater();
    }
}
