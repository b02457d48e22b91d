/*
 * An arrow click runs stepUp or stepDown, which adds the signed increment, lets setValue bring the
 * sum into range and then calls the callback, so the callback already reads the new value.
 */
#include "ValueStepper.h"

#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QToolButton *makeArrow(Qt::ArrowType arrow, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRepeat(true);
    button->setFixedSize(14, 11);
    return button;
}

} // namespace

ValueStepper::ValueStepper(double minimum, double maximum, double increment, QWidget *parent)
    : QWidget(parent)
    , m_minimum(minimum)
    , m_maximum(std::max(minimum, maximum))
    , m_increment(increment)
    , m_value(minimum)
    , m_up(makeArrow(Qt::UpArrow, this))
    , m_down(makeArrow(Qt::DownArrow, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_up);
    layout->addWidget(m_down);
    connect(m_up, &QToolButton::clicked, this, &ValueStepper::stepUp);
    connect(m_down, &QToolButton::clicked, this, &ValueStepper::stepDown);
}

void ValueStepper::setValue(double value)
{
    // NaN and infinity become the minimum, as a NaN would pass through std::clamp unchanged.
    m_value = std::isfinite(value) ? std::clamp(value, m_minimum, m_maximum) : m_minimum;
}

void ValueStepper::stepUp()
{
    step(m_increment);
}

void ValueStepper::stepDown()
{
    step(-m_increment);
}

void ValueStepper::step(double by)
{
    setValue(m_value + by);
    // Runs even when the value stayed at its limit.
    action();
}
