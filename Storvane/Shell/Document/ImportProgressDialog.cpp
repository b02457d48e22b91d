#include "Shell/Document/ImportProgressDialog.h"

#include "Foundation/MainQueue.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QProgressDialog>

#include <algorithm>
#include <cmath>

namespace {

// The dialog's steps: fine enough for a bar that moves smoothly.
constexpr int steps = 1000;
// How often the bar moves and the event loop runs: often enough for a bar that moves and a Cancel button
// that answers at once, seldom enough that an import reporting every paragraph and a layout reporting
// every page spend their time on their work.
constexpr qint64 eventsEveryMs = 100;

} // namespace

ImportProgressDialog::ImportProgressDialog(QWidget *parent, QString label)
    : m_parent(parent)
    , m_label(std::move(label))
    , m_startedMs(MainQueue::shared().nowMs())
{
}

ImportProgressDialog::~ImportProgressDialog() = default;

void ImportProgressDialog::setStage(double from, double to)
{
    m_stageFrom = std::clamp(from, 0.0, 1.0);
    m_stageTo = std::clamp(to, m_stageFrom, 1.0);
    m_holdsTimers = false;
}

void ImportProgressDialog::report(double fraction)
{
    const qint64 now = MainQueue::shared().nowMs();
    if (!m_dialog && now - m_startedMs >= showAfterMs)
        show();
    if (!m_dialog)
        return;
    const double share = m_stageFrom + (m_stageTo - m_stageFrom) * std::clamp(fraction, 0.0, 1.0);
    m_shown = std::max(m_shown, int(std::lround(share * steps)));
    // The end of a stage always shows; between, the bar moves and the loop runs a few times a second.
    if (m_eventsMs >= 0 && now - m_eventsMs < eventsEveryMs && fraction < 1)
        return;
    m_eventsMs = now;
    // The bar itself, not the dialog's setValue: that runs the event loop of its own accord, timers and
    // all, which must not run while a held stage is laid out.
    m_bar->setValue(m_shown);
    // The import holds the main thread: the dialog paints and hears its Cancel button only here.
    QCoreApplication::processEvents(m_holdsTimers ? QEventLoop::X11ExcludeTimers : QEventLoop::AllEvents);
}

void ImportProgressDialog::show()
{
    m_dialog = std::make_unique<QProgressDialog>(m_label, QStringLiteral("Cancel"), 0, steps, m_parent.data());
    m_bar = new QProgressBar(m_dialog.get());
    m_bar->setRange(0, steps);
    m_dialog->setBar(m_bar); // the dialog owns it
    m_dialog->setWindowTitle(QStringLiteral("Import"));
    m_dialog->setWindowModality(Qt::ApplicationModal);
    // Shown now, kept until the import ends: its own timer and its reset at the maximum would hide it.
    m_dialog->setMinimumDuration(0);
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
    QObject::connect(m_dialog.get(), &QProgressDialog::canceled, m_dialog.get(), [this] {
        m_cancelled = true;
        m_dialog->setLabelText(QStringLiteral("Cancelling…"));
        // The dialog's own cancel hid it and emptied its bar; it stays, full as it was, while the import
        // winds down.
        m_bar->setValue(m_shown);
        m_dialog->show();
    });
    m_dialog->show();
}
