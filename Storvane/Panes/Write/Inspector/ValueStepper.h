#pragma once

#include <QWidget>

#include <functional>

class QToolButton;

// A small stepper beside a number field: two arrow buttons that step a value by its increment within
// its minimum and maximum and report each step through `action`. Setting the value reports nothing; a
// value outside the range is kept within it.
class ValueStepper final : public QWidget
{
    Q_OBJECT

public:
    ValueStepper(double minimum, double maximum, double increment, QWidget *parent = nullptr);

    std::function<void()> action = [] {};

    double value() const { return m_value; }
    void setValue(double value);
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    double increment() const { return m_increment; }

    // One step up or down, as a click on an arrow does.
    void stepUp();
    void stepDown();

    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }

private:
    void step(double by);

    double m_minimum;
    double m_maximum;
    double m_increment;
    double m_value;
    QToolButton *m_up;
    QToolButton *m_down;
};
