#pragma once

#include "EditorTestSupport.h"

#include "EditorView/EditorViewValve.h"

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class DocumentSession;
class EditorView;
class Page;
class PageView;
class PrintPanel;
class WriterPrinting;

// A generated screenplay of about `pages` pages (none: an empty script) with the template's margins and
// indents, opened through a document session, shown in one editor view fitted to a 700 × 500 clip and
// laid out on virtual time; the window's printing is a WriterPrinting whose page-setup and print panels
// warn and decline (a test that reaches one unasked sees the warning).
class PrintingWorld
{
public:
    // With `furtherRevisions`, copies of the first revision follow it; the last one is shown.
    explicit PrintingWorld(int pages, int furtherRevisions = 0);
    ~PrintingWorld();

    EditorTestSupport::EditorPackages packages;
    std::unique_ptr<DocumentSession> session;
    EditorViewValve valve;
    std::unique_ptr<QWidget> shownWindow;
    EditorView *view = nullptr;
    WriterPrinting *printing = nullptr;

    EditorController &controller() const { return *m_controller; }
    QWidget &window() const { return *shownWindow; }
    std::vector<Page *> chain() const;
    // The editor view's page views by page number.
    std::vector<PageView *> orderedPageViews() const;
    // Runs the dispatcher's passes, the main queue and the posted widget events.
    void settle();
    // Print…, and the dialog it opened.
    PrintPanel *openPrintPanel();

private:
    EditorController *m_controller = nullptr;
};

// The text with every blank removed and case folded, so that wrapping and upper-case styles compare.
QString squeezed(QString text);

// One line of a page as laid out: its text (the first 24 characters, trimmed) and the top-left corner
// of its text piece on the page, in points.
struct LaidOutLine
{
    QString text;
    QPointF topLeft;
};
// The first line of the page's first text piece and the last line of its last one (the ends that the
// layout's page-break dump shows).
std::vector<LaidOutLine> pageEnds(EditorController &controller, Page &page);

// The PDF file's bytes, or empty.
QByteArray fileBytes(const QString &path);
// The font descriptors of a PDF without an embedded font file (FontFile, FontFile2 or FontFile3), and how
// many descriptors there are.
struct FontEmbedding
{
    int descriptors = 0;
    int withoutFile = 0;
};
FontEmbedding fontEmbedding(const QByteArray &pdf);
