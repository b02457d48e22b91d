#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QButtonGroup;
class QToolButton;

// A row of joined checkable tool buttons, the segments. In the exclusive mode a click selects one
// segment and deselects the others (select-one); otherwise each click toggles its own segment
// (select-any). A user's click reports the segment through `action`; setting segments reports nothing.
class SegmentedControl final : public QWidget
{
    Q_OBJECT

public:
    enum class Tracking { selectOne, selectAny };

    SegmentedControl(Tracking tracking, int segmentCount, QWidget *parent = nullptr);

    // The segment the user clicked.
    std::function<void(int segment)> action = [](int) {};

    int segmentCount() const;
    bool isSelected(int segment) const;
    // Nothing for a segment outside the control. In the exclusive mode selecting one deselects the rest.
    void setSelected(int segment, bool selected);
    void deselectAll();
    // The first selected segment; -1 when none is.
    int selectedSegment() const;

    void setLabel(int segment, const QString &label);
    void setIcon(int segment, const QIcon &icon);
    void setToolTip(int segment, const QString &toolTip);
    QToolButton *segment(int segment) const;

private:
    Tracking m_tracking;
    QButtonGroup *m_group;
    QList<QToolButton *> m_segments;
};
