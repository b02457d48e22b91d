/*
 * Adapts Qt's PDF view to the interface the manual viewer works with, setting it up as one
 * continuous column of pages fitted to the width.
 */
#include "QtHelpPdfViewModule.h"

#include <QPdfView>

namespace {

class QtHelpPdfView final : public QPdfView, public CQHelpPdfView
{
public:
    explicit QtHelpPdfView(QWidget *parent) : QPdfView(parent)
    {
        setPageMode(QPdfView::PageMode::MultiPage);
        setZoomMode(QPdfView::ZoomMode::FitToWidth);
        setDocumentMargins(QMargins(12, 12, 12, 12));
        setPageSpacing(12);
    }

    QAbstractScrollArea &scrollArea() override { return *this; }
    // The qualified call reaches Qt's own function; an unqualified one would call this override
    // again without end.
    void setDocument(QPdfDocument *document) override { QPdfView::setDocument(document); }
    QPdfDocument *document() const override { return QPdfView::document(); }
    QPdfPageNavigator *pageNavigator() const override { return QPdfView::pageNavigator(); }
    QMargins documentMargins() const override { return QPdfView::documentMargins(); }
    int pageSpacing() const override { return QPdfView::pageSpacing(); }
};

} // namespace

CQHelpPdfView *QtHelpPdfViewModule::makePdfView(QWidget *parent)
{
    // With a parent given, Qt's widget tree deletes the view.
    return new QtHelpPdfView(parent);
}
