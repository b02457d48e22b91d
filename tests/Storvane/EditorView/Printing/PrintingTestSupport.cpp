/*
 * Builds the window, editor view and printing that print tests drive, and reduces pages and PDF
 * files to small values a test can compare. The constructor has a package made for its two
 * parameters, opens it, sets up the view and then the controller, settles the layout and installs
 * the printing last. Page order, the page chain, the print panel and the page ends are read from
 * that live state, so a test that changes the document settles the world before looking again. The
 * helpers for text and bytes need no world.
 */
#include "PrintingTestSupport.h"
#include "../EditorViewTestSupport.h"
#include "../../Kit/MadePackages.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/DocumentSession.h"
#include "Editor/EditingEnvironment.h"
#include "Editor/EditorController.h"
#include "Editor/EditorObserver.h"
#include "Model/Root.h"
#include "Package/PackageEditorServices.h"
#include "Package/PackageEnvironment.h"
#include "Services/Constants.h"
#include "EditorView/EditorView.h"
#include "EditorView/PageView.h"
#include "Layout/Canvas.h"
#include "Layout/CanvasContainer.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Text/TextFrame.h"
#include "EditorView/Printing/PrintPanel.h"
#include "EditorView/Printing/WriterPrinting.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTest>

#include <algorithm>

PrintingWorld::PrintingWorld(int pages, int furtherRevisions)
{
    EditorTestSupport::DocumentSpec spec;
    spec.script = pages > 0 ? std::optional<ScriptOptions>(ScriptOptions{1, pages, 6}) : std::nullopt;
    spec.furtherRevisions = furtherRevisions;
    spec.edit = [](ObjectContext &, const std::vector<Revision *> &revisions) {
        revisions.front()->root()->assignDefaultMarginsRec();
    };
    // Both parameters that shape the package go into the key: PrintingWorld(3, 1) asks for
    // "printing|3|1". A further parameter that alters the spec has to join them.
    const QByteArray key = "printing|" + QByteArray::number(pages) + '|' + QByteArray::number(furtherRevisions);
    const QString package = MadePackages::madeOnce(key, packages.folder.filePath(QStringLiteral("Printing")), [&] {
        return packages.makePackage(QStringLiteral("Printing"), spec);
    });
    m_controller = &openForEditing(packages, package, session);
    shownWindow = std::make_unique<QWidget>();
    view = EditorView::makeInScrollArea(shownWindow.get());
    valve.activeView = view;
    view->scrollArea()->resize(700, 500);
    shownWindow->resize(700, 500);
    shownWindow->show();
    if (!QTest::qWaitForWindowExposed(shownWindow.get()))
        qFatal("The editor's window was not exposed");
    view->setup(*m_controller, valve);
    m_controller->setup();
    m_controller->delegates().add(*m_controller->coreDataObserver(), true);
    view->zoom(fitWidthIndex());
    settle();
    // The callback captures this and reads view at each call, so the printing must not ask for
    // views once this object is gone.
    printing = &installPrinting(*shownWindow, *m_controller, [this] { return std::vector<EditorView *>{view}; });
    printing->panels.pageSetup = [](QPrinter &, QWidget *) {
        qWarning("The page setup panel was not expected");
        return false;
    };
    printing->panels.print = [](QPrinter &, int, QWidget *) {
        qWarning("The print dialog was not expected");
        return false;
    };
}

PrintingWorld::~PrintingWorld()
{
    // The window and the view in it go before the session closes; left to member destruction, they
    // would still be alive while close() runs.
    shownWindow.reset();
    (void)session->close();
}

void PrintingWorld::settle()
{
    // Time moves first, so that widget events posted by the passes are delivered by the
    // processEvents() after it.
    packages.queue.advance(20);
    QApplication::processEvents();
}

std::vector<PageView *> PrintingWorld::orderedPageViews() const
{
    std::vector<PageView *> views = view->pageViews();
    std::stable_sort(views.begin(), views.end(),
                     [](PageView *a, PageView *b) { return a->page().managedNumber() < b->page().managedNumber(); });
    return views;
}

std::vector<Page *> PrintingWorld::chain() const
{
    std::vector<Page *> pages;
    for (Page *page = controller().revision().firstPage(); page; page = page->next())
        pages.push_back(page);
    return pages;
}

PrintPanel *PrintingWorld::openPrintPanel()
{
    printing->print();
    QApplication::processEvents();
    // Null when no panel has opened under the window.
    return shownWindow->findChild<PrintPanel *>();
}

QString squeezed(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text.toCaseFolded();
}

namespace {

LaidOutLine lineOf(const Canvas &canvas, bool last)
{
    const TextSlice &slice = canvas.textSlice();
    TextRange range = slice.range;
    // A trailing newline could add an empty last line to the frame. A range at 10 of length 5 with
    // a newline at 14 shrinks to length 4.
    while (range.length > 0 && slice.text.string().at(range.end() - 1) == QLatin1Char('\n'))
        --range.length;
    // Unlimited height keeps the page rect's height from cutting off the last lines.
    const TextFrame frame(slice.text, range, QSizeF(canvas.pageRect().width(), TextFrame::unlimited));
    if (frame.lineCount() == 0)
        return {QString(), canvas.pageRect().canonical.topLeft()};
    const TextRange line = frame.lineRange(last ? frame.lineCount() - 1 : 0);
    // Trimming comes before the cut, so leading blanks do not use up the 24 characters.
    const QString text = slice.text.string().mid(line.location, line.length).trimmed().left(24);
    return {text, canvas.pageRect().canonical.topLeft()};
}

} // namespace

std::vector<LaidOutLine> pageEnds(EditorController &controller, Page &page)
{
    std::vector<CanvasPointer> texts;
    for (const CanvasPointer &canvas : controller.canvases().canvasesForPage(page)) {
        if (canvas->isEditable() && !canvas->textSlice().text.string().trimmed().isEmpty())
            texts.push_back(canvas);
    }
    std::stable_sort(texts.begin(), texts.end(),
                     [](const CanvasPointer &a, const CanvasPointer &b) { return a->rectMinY() < b->rectMinY(); });
    if (texts.empty())
        return {};
    // With a single text piece both ends come from it; the result holds either no lines or two.
    return {lineOf(*texts.front(), false), lineOf(*texts.back(), true)};
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

FontEmbedding fontEmbedding(const QByteArray &pdf)
{
    FontEmbedding found;
    // Latin-1 maps each byte to one character, so binary streams pass through the search without
    // being rejected or merged.
    const QString text = QString::fromLatin1(pdf);
    const QRegularExpression descriptor(QStringLiteral("/Type\\s*/FontDescriptor(.*?)>>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    auto match = descriptor.globalMatch(text);
    while (match.hasNext()) {
        const QString body = match.next().captured(1);
        ++found.descriptors;
        if (!body.contains(QRegularExpression(QStringLiteral("/FontFile[23]?\\s"))))
            ++found.withoutFile;
    }
    return found;
}
