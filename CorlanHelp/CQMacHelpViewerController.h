#pragma once

#include "CQBaseHelpViewerController.h"
#include "CQHelpPdfView.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QSplitter;
class QStandardItemModel;
class QTreeView;
class QModelIndex;

namespace CQHelpInternal {
class HitOverlay;
}

// The manual viewer: a window with the table of contents (the PDF's outline, or the hits of a search)
// beside the PDF, a search field, and a button that opens the PDF in the system's PDF viewer. One window
// per process (shared()), reused by every opening. The pages come from a module (CQHelpPdfView.h) loaded
// when the viewer is made; without it the viewer says so where the pages would be, and the rest works.
// The viewer follows no link of the PDF: Qt's PDF view of this Qt version acts on no click in a page, and
// nothing here opens a link's target.
// Main thread only.
class CQMacHelpViewerController : public CQBaseHelpViewerController
{
    Q_OBJECT

public:
    // A place of the search text in the document, and the text shown for it in the hit list.
    struct SearchHit
    {
        int page = 0;
        int textIndex = 0;         // where the hit starts in the page's text
        int length = 0;
        QString context;           // the hit with about 10 characters either side in whole words, blanks joined
        // The text's bounds on the page in points, and the top left of the first; found when the hit is
        // chosen.
        QList<QRectF> rectangles;
        QPointF location;
    };

    // The data roles of the table of contents' items.
    enum Role {
        PageRole = Qt::UserRole + 1,
        LocationRole,
        HitIndexRole,   // the hit's index, on the items of a search
        CellViewRole,   // "topLevelView" for a top-level outline item with children, "normalView" else
    };

    static CQMacHelpViewerController &shared();
    // A viewer whose pages come from the module beside the program or the framework's library.
    explicit CQMacHelpViewerController(QWidget *parent = nullptr);
    // A viewer whose pages come from the module in the first of `moduleFolders` that holds one.
    explicit CQMacHelpViewerController(const QStringList &moduleFolders, QWidget *parent = nullptr);
    ~CQMacHelpViewerController() override;

    // Shows the manual of `helpFolder`: search cleared, table of contents filled; at the section when one
    // is named and found, otherwise at the top of the first page (without a section).
    void openWithHelpURL(const QString &helpFolder, const std::optional<QString> &sectionIdentifier = {});
    // Moves to the section's heading; nothing moves when the section cannot be found.
    void revealSectionIdentifier(const QString &sectionIdentifier);
    // Opens "manual.pdf" of the shown folder with the opener.
    void openInPreview();
    // A quiet line in the toolbar beside the manual (no box to close); an empty text takes it away.
    void showNotice(const QString &text);
    QString notice() const;
    void searchFieldChanged();
    void reloadTableOfContents();

    // How "manual.pdf" is handed to another program; QDesktopServices::openUrl unless replaced.
    using Opener = std::function<bool(const QUrl &)>;
    void setOpener(Opener opener) { m_opener = std::move(opener); }

    // Where the page lies in the PDF view's viewport, in pixels; empty when it is not laid out.
    QRect pageRectInViewport(int page) const;
    // The page's point → pixel scale in the view.
    double pageScale(int page) const;

    QLineEdit &searchField() const { return *m_searchField; }
    QTreeView &tableOfContents() const { return *m_tableOfContents; }
    QStandardItemModel &tableOfContentsModel() const { return *m_contents; }
    // The pages; none when their module cannot serve, and then pagesProblem() tells why.
    CQHelpPdfView *pdfView() const { return m_pdfView; }
    // Why the pages cannot be shown, as the window shows it in their place; empty when they can.
    QString pagesProblem() const;
    QSplitter &splitter() const { return *m_splitter; }
    // The hits of the current search; none while the search field is empty.
    const std::optional<QList<SearchHit>> &currentSelectionsForSearchStrings() const { return m_hits; }
    // The hit shown in the document, -1 when none.
    int currentHitIndex() const { return m_currentHit; }
    // The shown hit's marks in the viewport, one per line of text, as the overlay draws them.
    QList<QRect> currentHitRectsInViewport() const;

    // While the contents are shown, marks the last section that starts on or before the page (the one
    // being read); the section chosen last stays marked while its page is shown.
    void followPage(int page);

private:
    CQMacHelpViewerController(const Result<CQHelpPdfViewModule *, Failure> &pagesModule, QWidget *parent);
    void goTo(int page, QPointF location);
    void updateOverlay();
    void tableOfContentsSelectionChanged();
    void fillOutline(const QModelIndex &outlineParent, class QStandardItem *into, int depth);
    QList<SearchHit> searchHits(const QString &text);
    // The page's text, read once per document.
    const QString &pageText(int page);
    void readPageTextsWhileIdle();
    void findHitBounds(SearchHit &hit);

    QLineEdit *m_searchField;
    class QLabel *m_notice = nullptr;
    QSplitter *m_splitter;
    QTreeView *m_tableOfContents;
    QStandardItemModel *m_contents;
    CQHelpPdfView *m_pdfView = nullptr;
    QLabel *m_pagesProblem = nullptr;
    CQHelpInternal::HitOverlay *m_overlay = nullptr;
    std::optional<QList<SearchHit>> m_hits;
    QHash<int, QString> m_pageTexts;
    QPointer<QPdfDocument> m_textsOf; // the document whose texts m_pageTexts holds
    QTimer m_pageTextReader;
    int m_currentHit = -1;
    Opener m_opener;
};
