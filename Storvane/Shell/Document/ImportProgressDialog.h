#pragma once

#include "Import/ImportProgress.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QProgressDialog;

// The progress of an import that runs on the main thread. Nothing shows for the first half second, so
// that a short import does not flash a dialog; from then on an application-modal progress dialog with a
// Cancel button follows the import, and each report runs the event loop so that the dialog paints and
// its button can be clicked. Being application-modal, the dialog keeps every other window, with its
// menus and shortcuts, from starting a second import or closing a document meanwhile.
//
// Time is the main queue's clock (MainQueue::nowMs), so that tests drive it. Lives on the stack of the
// import it follows; the dialog goes with it. Main thread only.
class ImportProgressDialog final : public ImportProgress
{
public:
    static constexpr qint64 showAfterMs = 500;

    // The dialog, once shown, is centred over the parent (the start window or a document's window).
    ImportProgressDialog(QWidget *parent, QString label);
    ~ImportProgressDialog() override;

    ImportProgressDialog(const ImportProgressDialog &) = delete;
    ImportProgressDialog &operator=(const ImportProgressDialog &) = delete;

    void report(double fraction) override;
    bool isCancelled() const override { return m_cancelled; }

    // The dialog while it shows; null before the half second has passed.
    QProgressDialog *dialog() const { return m_dialog.get(); }

private:
    void show();

    QPointer<QWidget> m_parent;
    QString m_label;
    qint64 m_startedMs = 0;
    std::unique_ptr<QProgressDialog> m_dialog;
    bool m_cancelled = false;
};
