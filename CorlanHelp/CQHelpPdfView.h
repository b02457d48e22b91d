#pragma once

#include "Foundation/Result.h"

#include <QMargins>
#include <QObject>
#include <QStringList>

class QAbstractScrollArea;
class QPdfDocument;
class QPdfPageNavigator;
class QWidget;

// The manual's pages: every page of a PDF document below the one before, each fitted to the view's
// width. Qt's PDF widgets fill it from a module of their own (CorlanHelpPdfView), which no library links:
// a launch maps them only once the manual is first shown.
class CQHelpPdfView
{
public:
    virtual ~CQHelpPdfView() = default;

    // The view itself: a scroll area whose viewport shows the pages.
    virtual QAbstractScrollArea &scrollArea() = 0;
    // The document shown; the view does not own it, and shows nothing once it is gone.
    virtual void setDocument(QPdfDocument *document) = 0;
    virtual QPdfDocument *document() const = 0;
    // Which page is current, and the jumps to a page or a place on it.
    virtual QPdfPageNavigator *pageNavigator() const = 0;
    // The room around the pages and between two pages, in pixels of the viewport.
    virtual QMargins documentMargins() const = 0;
    virtual int pageSpacing() const = 0;
};

// What the module provides.
class CQHelpPdfViewModule
{
public:
    virtual ~CQHelpPdfViewModule() = default;
    // A view as CQHelpPdfView describes it, child of `parent`, which owns it: deleting its scroll area
    // deletes the view.
    virtual CQHelpPdfView *makePdfView(QWidget *parent) = 0;
};

#define CorlanHelpPdfViewModule_iid "com.corlansoftware.corlanhelp.PdfViewModule/1"
Q_DECLARE_INTERFACE(CQHelpPdfViewModule, CorlanHelpPdfViewModule_iid)

// The module, loaded on the first call (later calls answer at once; it is never unloaded). It is looked
// for beside the program and beside the help framework's library, which are the same folder once
// installed and differ only for the build's own tests. An error whose message names the file and why it
// cannot serve when it is missing or cannot be loaded.
Result<CQHelpPdfViewModule *, Failure> loadHelpPdfViewModule();
// The same, looking in the folders given, in their order.
Result<CQHelpPdfViewModule *, Failure> loadHelpPdfViewModule(const QStringList &folders);
