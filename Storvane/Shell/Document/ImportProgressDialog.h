#pragma once

#include "Import/ImportProgress.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QProgressBar;
class QProgressDialog;

// The progress of an import that runs on the main thread. Nothing shows for the first half second, so
// that a short import does not flash a dialog; from then on an application-modal progress dialog with a
// Cancel button follows the import, and the reports, a few times a second, run the event loop so that
// the dialog paints and its button can be clicked. Being application-modal, the dialog keeps every other
// window, with its menus and shortcuts, from starting a second import or closing a document meanwhile.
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

    // The stretch of the bar that the next reports fill (0 to 1 of it): the import's own steps, then the
    // first layout of the new window, which the writer waits for just as well. The bar never goes back.
    void setStage(double from, double to);
    // While the window's first layout runs, the dialog hears its Cancel button with timers held back:
    // the main queue's deferred work (the new document's dispatcher among it) must not run inside the
    // layout. Held until the stage is set again.
    void holdTimersDuringStage() { m_holdsTimers = true; }

    // The dialog while it shows; null before the half second has passed.
    QProgressDialog *dialog() const { return m_dialog.get(); }

private:
    void show();

    QPointer<QWidget> m_parent;
    QString m_label;
    qint64 m_startedMs = 0;
    std::unique_ptr<QProgressDialog> m_dialog;
    QProgressBar *m_bar = nullptr; // the dialog's
    bool m_cancelled = false;
    double m_stageFrom = 0;
    double m_stageTo = 1;
    int m_shown = 0; // the furthest step shown
    qint64 m_eventsMs = -1; // when events were last processed
    bool m_holdsTimers = false;
};
