/*
 * Builds an editor window with printing installed and reads back what was laid out or written to a
 * PDF. PrintingWorld replaces the panels, so that printing cannot stop at a dialog. The free
 * functions reduce pages and files to small values that tests can compare: the end lines of a
 * page, text without blanks, and counts of fonts.
 */
#include "PrintingTestSupport.h"

#include "Editor/EditorController.h"
#include "Layout/Canvas.h"
#include "Layout/CanvasContainer.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Text/TextFrame.h"
#include "ViewControllers/Editor/Printing/PrintPanel.h"
#include "ViewControllers/Editor/Printing/WriterPrinting.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

PrintingWorld::PrintingWorld(int pages)
    : world(pages, QSize(700, 500))
{
    // The callback captures this and reads the view when it is called, so the PrintingWorld has to
    // stay at its address while printing is in use.
    printing = &installPrinting(*world.window, *world.controller, [this] { return std::vector<EditorView *>{world.view}; });
    printing->panels.pageSetup = [](QPrinter &, QWidget *) {
        qWarning("The page setup panel was not expected");
        return false;
    };
    printing->panels.print = [](QPrinter &, int, QWidget *) {
        qWarning("The print dialog was not expected");
        return false;
    };
}

PrintingWorld::~PrintingWorld() = default;

std::vector<Page *> PrintingWorld::chain() const
{
    std::vector<Page *> pages;
    for (Page *page = controller().revision().firstPage(); page; page = page->next())
        pages.push_back(page);
    return pages;
}

// Answers null when no panel is found under the window after the pending events have run.
PrintPanel *PrintingWorld::openPrintPanel()
{
    printing->print();
    QApplication::processEvents();
    return world.window->findChild<PrintPanel *>();
}

// Works on its own copy: "INT. Kitchen" becomes "int.kitchen".
QString squeezed(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text.toCaseFolded();
}

namespace {

// Lays the canvas's part of the text out again at the canvas's width and without a height limit,
// then takes the first or last line.
LaidOutLine lineOf(const Canvas &canvas, bool last)
{
    const TextSlice &slice = canvas.textSlice();
    TextRange range = slice.range;
    // Trailing newlines are cut so that they cannot count as the last line: a range holding "Go."
    // and two newlines shrinks from 5 to 3.
    while (range.length > 0 && slice.text.string().at(range.end() - 1) == QLatin1Char('\n'))
        --range.length;
    const TextFrame frame(slice.text, range, QSizeF(canvas.pageRect().width(), TextFrame::unlimited));
    if (frame.lineCount() == 0)
        return {QString(), canvas.pageRect().canonical.topLeft()};
    const TextRange line = frame.lineRange(last ? frame.lineCount() - 1 : 0);
    // The line's location indexes the whole text, not the slice. Blanks are trimmed before the cut
    // to 24 characters.
    return {slice.text.string().mid(line.location, line.length).trimmed().left(24), canvas.pageRect().canonical.topLeft()};
}

} // namespace

// Answers nothing for a page without editable text, otherwise exactly two lines; with a single
// piece both come from it.
std::vector<LaidOutLine> pageEnds(EditorController &controller, Page &page)
{
    std::vector<CanvasPointer> texts;
    for (const CanvasPointer &canvas : controller.canvases().canvasesForPage(page)) {
        if (canvas->isEditable() && !canvas->textSlice().text.string().trimmed().isEmpty())
            texts.push_back(canvas);
    }
    // The stable sort keeps pieces that start at the same height in the order in which the
    // container gave them.
    std::stable_sort(texts.begin(), texts.end(),
                     [](const CanvasPointer &a, const CanvasPointer &b) { return a->rectMinY() < b->rectMinY(); });
    if (texts.empty())
        return {};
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
    // Latin-1 turns each byte into one character, so binary parts of the file cannot break the
    // conversion.
    const QString text = QString::fromLatin1(pdf);
    // The lazy match ends at the first ">>" and may run over line breaks.
    const QRegularExpression descriptor(QStringLiteral("/Type\\s*/FontDescriptor(.*?)>>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    auto match = descriptor.globalMatch(text);
    while (match.hasNext()) {
        const QString body = match.next().captured(1);
        ++found.descriptors;
        // Two descriptors of which one names a /FontFile2 give descriptors 2 and withoutFile 1.
        if (!body.contains(QRegularExpression(QStringLiteral("/FontFile[23]?\\s"))))
            ++found.withoutFile;
    }
    return found;
}
