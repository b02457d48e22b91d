#pragma once

#include <QWidget>

class Find;
class QToolButton;

// The two-segment control of the Find panel: segment 0 steps to the previous match, segment 1 to the
// next. A click selects its segment and then emits clicked(); selectedSegment() tells which one.
class FindSegmentedControl final : public QWidget
{
    Q_OBJECT

public:
    explicit FindSegmentedControl(QWidget *parent = nullptr);

    int selectedSegment() const { return m_selected; }
    QToolButton &segment(int index) const;
    // Selects the segment and emits clicked(), as a click on it does.
    void clickSegment(int index);

Q_SIGNALS:
    void clicked();

private:
    QToolButton *m_segments[2];
    int m_selected = -1;
};

namespace FindPanel {

// The name under which the panel's interface is registered.
inline constexpr const char *interfaceName = "Find";

// Builds the "Find" interface for the Find: its panel (hidden, a tool window above the editor view's
// window) with every control, fills the Find's outlets and connects the controls to its actions. A
// missing interface is a broken invariant and ends the program.
void load(Find &find);

} // namespace FindPanel
