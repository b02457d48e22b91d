/*
 * Builds a row of checkable buttons and lets a QButtonGroup enforce the tracking mode. The index
 * of a segment is at once its place in m_segments and its id in the group, so a click can be
 * reported without a search. Methods that take a segment go through segment(), which turns an
 * index out of range into null and so into a call without effect.
 */
#include "SegmentedControl.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

SegmentedControl::SegmentedControl(Tracking tracking, int segmentCount, QWidget *parent)
    : QWidget(parent)
    , m_tracking(tracking)
    , m_group(new QButtonGroup(this))
{
    m_group->setExclusive(tracking == Tracking::selectOne);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int index = 0; index < segmentCount; ++index) {
        auto *button = new QToolButton(this);
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumWidth(28);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        m_group->addButton(button, index);
        m_segments.append(button);
        layout->addWidget(button);
    }
    // idClicked comes from clicks and not from setChecked, so setSelected does not call back. The
    // lambda reads action at the time of the click, so it can be assigned after construction.
    connect(m_group, &QButtonGroup::idClicked, this, [this](int segment) { action(segment); });
}

int SegmentedControl::segmentCount() const
{
    return int(m_segments.size());
}

QToolButton *SegmentedControl::segment(int segment) const
{
    return segment >= 0 && segment < segmentCount() ? m_segments[segment] : nullptr;
}

bool SegmentedControl::isSelected(int segment) const
{
    const QToolButton *button = this->segment(segment);
    return button && button->isChecked();
}

void SegmentedControl::setSelected(int segment, bool selected)
{
    QToolButton *button = this->segment(segment);
    if (!button)
        return;
    // An exclusive group refuses to uncheck its checked button; it is let go for the moment.
    if (!selected && m_tracking == Tracking::selectOne) {
        m_group->setExclusive(false);
        button->setChecked(false);
        m_group->setExclusive(true);
        return;
    }
    button->setChecked(selected);
}

void SegmentedControl::deselectAll()
{
    // Goes through setSelected because a plain setChecked(false) would leave the checked button of
    // an exclusive group as it is.
    for (int index = 0; index < segmentCount(); ++index)
        setSelected(index, false);
}

int SegmentedControl::selectedSegment() const
{
    // With select-any several may be checked; the lowest index wins.
    for (int index = 0; index < segmentCount(); ++index)
        if (m_segments[index]->isChecked())
            return index;
    return -1;
}

void SegmentedControl::setLabel(int segment, const QString &label)
{
    if (QToolButton *button = this->segment(segment))
        button->setText(label);
}

void SegmentedControl::setIcon(int segment, const QIcon &icon)
{
    if (QToolButton *button = this->segment(segment)) {
        button->setIcon(icon);
        // A label set on the segment is kept but no longer drawn.
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
}

void SegmentedControl::setToolTip(int segment, const QString &toolTip)
{
    if (QToolButton *button = this->segment(segment))
        button->setToolTip(toolTip);
}
