#pragma once

#include "Foundation/Result.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Charakter;
class Dispatcher;
class EditorController;
class EditorView;
class PackageManager;
class PrintAccessoryController;
class PrintOperation;
class PrintView;
class QPrinter;
class QWidget;

// The printing of the Write pane: Print…, Export PDF and Page Setup for one window's editor controller,
// and the picture of the first page. It lives as a child of the pane's root view and serves the window
// that view is in; the pane's menu table binds the three commands to it.
//
// The controller must outlive it, or the work it queues finds the controller gone and does nothing.
// Main thread only.
class WriterPrinting final : public QObject
{
public:
    // The modal panels of the platform, replaceable so that tests answer in place of a person. Each
    // answers whether the user confirmed.
    struct Panels
    {
        // Page Setup on the printer (its page layout is what the user edits).
        std::function<bool(QPrinter &printer, QWidget *window)> pageSetup;
        // The printer's own dialog for a job of `pages` pages.
        std::function<bool(QPrinter &printer, int pages, QWidget *window)> print;
    };

    WriterPrinting(EditorController &controller, QWidget &rootView,
                   std::function<std::vector<EditorView *>()> editorViews);
    ~WriterPrinting() override;

    // The print view of the job in preparation or shown, and the accessory of the Print… dialog; null
    // while there is none.
    QPointer<PrintView> printView;
    QPointer<PrintAccessoryController> printAccessoryController;
    Panels panels;

    // Print…: the dialog with the accessory and the preview, window-modal on the pane's window.
    void print();
    // A job for the characters, the only-changes flag and a PDF file (or the printer); its print view
    // becomes printView. Null when the controller is gone.
    std::unique_ptr<PrintOperation> doPrint(const std::vector<Charakter *> &withChars, bool onlyMods,
                                            const std::optional<QString> &toFile);
    // Export PDF: a window-modal save dialog for "*.pdf", named after the document; the chosen file gets
    // every page (exportPDF(file)).
    void exportPDF();
    // Writes every page into the file; a failure is shown in an alert on the window, and returned.
    Result<void, Failure> exportPDF(const QString &file);
    // Page Setup: the panel on a printer set from the document's print settings. A new paper size (each
    // side at least 300 points) is applied to the package and the controller, and the editors are laid
    // out again; with locked pages only after the lock alert is answered with OK, which unlocks the pages
    // of every revision first. Restore there, a refused size and a cancelled panel leave the print
    // settings as they were.
    void pageSetup();
    // The completion of a finished print job.
    void printingReady() { }

    // The first page of the controller's shown revision for output, on white paper of the document's
    // paper size (kept within the paper bounds, the picture at most 4,096 pixels a side): no selection,
    // no dark colours. A revision without pages gives the white paper. `dispatcher` is not used.
    static QImage renderFirstPage(EditorController &editorController, Dispatcher *dispatcher,
                                  PackageManager &packageManager);

    // The window the dialogs are shown on.
    QWidget *window() const;

private:
    bool controllerAlive() const;
    void applyPaperSize(const QSizeF &size);

    EditorController &m_controller;
    std::weak_ptr<const void> m_controllerAlive;
    QWidget &m_rootView;
    std::function<std::vector<EditorView *>()> m_editorViews;
};

// Wires printing into a pane: makes its WriterPrinting (a child of the root view). `editorViews` answers
// the pane's editor views, which Page Setup lays out again.
WriterPrinting &installPrinting(QWidget &rootView, EditorController &controller,
                                std::function<std::vector<EditorView *>()> editorViews);
