#pragma once

#include "../EditorViewTestSupport.h"

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class Page;
class PrintPanel;
class WriterPrinting;

// A generated screenplay in an editor view (EditorViewWorld) whose window's printing is a WriterPrinting
// with its page-setup and print panels unset (a test that reaches one fails).
class PrintingWorld
{
public:
    explicit PrintingWorld(int pages);
    ~PrintingWorld();

    EditorViewWorld world;
    WriterPrinting *printing = nullptr;

    EditorController &controller() const { return *world.controller; }
    QWidget &window() const { return *world.window; }
    std::vector<Page *> chain() const;
    // Print…, and the dialog it opened.
    PrintPanel *openPrintPanel();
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
