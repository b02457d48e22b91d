/*
 * Shows how far a fetch has come in a small fixed window. The progress bar itself holds the state:
 * a range of 0 to 0 means the amount is unknown, and otherwise its value in thousandths is the
 * fraction, so the getters read back from the bar what the setter put there.
 */
#include "CQMacHelpProgressController.h"

#include "CQHelpStrings.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace {
// The bar counts in thousandths, since a progress bar holds whole numbers.
constexpr int progressSteps = 1000;
} // namespace

CQMacHelpProgressController &CQMacHelpProgressController::shared()
{
    // Held by pointer and never deleted, so no widget is destroyed after the application object at
    // exit.
    static auto *controller = new CQMacHelpProgressController;
    return *controller;
}

CQMacHelpProgressController::CQMacHelpProgressController(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_progressIndicator(new QProgressBar(this))
{
    setObjectName(QStringLiteral("CQMacHelpProgressController"));
    setWindowTitle(CQHelpStrings::localized(QStringLiteral("HelpProgressTitle")));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 20);
    layout->setSpacing(10);
    auto *message = new QLabel(CQHelpStrings::localized(QStringLiteral("HelpProgressMessage")), this);
    layout->addWidget(message);
    m_progressIndicator->setObjectName(QStringLiteral("progressIndicator"));
    m_progressIndicator->setTextVisible(false);
    m_progressIndicator->setRange(0, progressSteps);
    m_progressIndicator->setValue(0);
    layout->addWidget(m_progressIndicator);
    // Taken after all widgets are in the layout, since the height comes from its size hint.
    setFixedSize(360, sizeHint().height());
}

void CQMacHelpProgressController::showCentred()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()));
    show();
    raise();
}

void CQMacHelpProgressController::hideWithCompletionHandler(const std::function<void()> &completion)
{
    close();
    if (completion)
        completion();
}

void CQMacHelpProgressController::setCurrentProgress(double progress)
{
    // NaN needs its own test: it compares false with 0 and would otherwise reach lround.
    if (progress < 0 || std::isnan(progress)) {
        m_progressIndicator->setRange(0, 0);
        return;
    }
    m_progressIndicator->setRange(0, progressSteps);
    // 0.1234 becomes 123, and 1.5 is cut to 1.0 and becomes 1000.
    m_progressIndicator->setValue(int(std::lround(std::min(progress, 1.0) * progressSteps)));
}

double CQMacHelpProgressController::currentProgress() const
{
    if (isIndeterminate())
        return -1;
    // Thousandths are all that is kept: 0.1234 reads back as 0.123.
    return double(m_progressIndicator->value()) / progressSteps;
}

bool CQMacHelpProgressController::isIndeterminate() const
{
    return m_progressIndicator->maximum() == 0;
}
