#include "Shell/Document/ImportProgressDialog.h"

#include "Foundation/MainQueue.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <algorithm>
#include <cmath>

namespace {

// The dialog's steps: fine enough for a bar that moves smoothly.
constexpr int steps = 1000;

} // namespace

ImportProgressDialog::ImportProgressDialog(QWidget *parent, QString label)
    : m_parent(parent)
    , m_label(std::move(label))
    , m_startedMs(MainQueue::shared().nowMs())
{
}

ImportProgressDialog::~ImportProgressDialog() = default;

void ImportProgressDialog::report(double fraction)
{
    if (!m_dialog && MainQueue::shared().nowMs() - m_startedMs >= showAfterMs)
        show();
    if (!m_dialog)
        return;
    m_dialog->setValue(int(std::lround(std::clamp(fraction, 0.0, 1.0) * steps)));
    // The import holds the main thread: the dialog paints and hears its Cancel button only here.
    QCoreApplication::processEvents();
}

void ImportProgressDialog::show()
{
    m_dialog = std::make_unique<QProgressDialog>(m_label, QStringLiteral("Cancel"), 0, steps, m_parent.data());
    m_dialog->setWindowTitle(QStringLiteral("Import"));
    m_dialog->setWindowModality(Qt::ApplicationModal);
    // Shown now, kept until the import ends: its own timer and its reset at the maximum would hide it.
    m_dialog->setMinimumDuration(0);
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
    QObject::connect(m_dialog.get(), &QProgressDialog::canceled, m_dialog.get(), [this] {
        m_cancelled = true;
        m_dialog->setLabelText(QStringLiteral("Cancelling…"));
    });
    m_dialog->show();
}
