/*
 * Shows a manual in a window with a list on the left, its pages on the right and a search field
 * above. Opening a folder resets the search, fills the list from the PDF's outline and jumps to a
 * section or the start. The optional m_hits decides what the list holds: the outline when it is
 * unset, the hits otherwise. Choosing a row leads to goTo, which scrolls the pages; a change of
 * page comes back through followPage, which moves the selection with signals blocked so that the
 * two do not drive each other.
 */
#include "CQMacHelpViewerController.h"

#include "CQHelpFolder.h"
#include "CQHelpOutline.h"
#include "CQHelpStrings.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QDesktopServices>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPdfBookmarkModel>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfSelection>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardItemModel>
#include <QToolBar>
#include <QTreeView>

#include <algorithm>
#include <functional>

namespace CQHelpInternal {

// Qt's PDF view of this version has no selection: the shown hit is drawn on this transparent layer over
// the view's viewport, which lets every event through to the view.
class HitOverlay : public QWidget
{
public:
    // The layer is a child of the viewport, so it lies over the pages and is deleted with them. It
    // is in no layout: the event filter keeps it at the viewport's size.
    explicit HitOverlay(QWidget &viewport) : QWidget(&viewport)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(viewport.rect());
        viewport.installEventFilter(this);
    }

    // Asked on every paint for the marks in viewport pixels, so after scrolling or a new hit an
    // update() is enough and no positions have to be kept here.
    std::function<QList<QRect>()> rectangles;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        // False lets the viewport handle its own resize as well; true would swallow the event.
        return false;
    }

    void paintEvent(QPaintEvent *) override
    {
        if (!rectangles)
            return;
        const QList<QRect> shown = rectangles();
        if (shown.isEmpty())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor highlight(255, 200, 0);
        for (const QRect &rect : shown) {
            const QRectF around = QRectF(rect).adjusted(-2, -1, 2, 1);
            painter.setPen(QPen(highlight.darker(130), 1.5));
            // The low alpha keeps the text under the mark readable.
            painter.setBrush(QColor(highlight.red(), highlight.green(), highlight.blue(), 90));
            painter.drawRoundedRect(around, 3, 3);
        }
    }
};

} // namespace CQHelpInternal

namespace {

constexpr int helpContentsMinimumWidth = 100;
constexpr int helpContentsMaximumWidth = 400;
constexpr int helpContextCharacters = 10;
// How far a context may reach to finish a word it starts or ends in.
constexpr int helpContextWordReach = 30;
constexpr int pageTextReadDelayMs = 300;

QString helpTopLevelCell()
{
    return QStringLiteral("topLevelView");
}

QString helpNormalCell()
{
    return QStringLiteral("normalView");
}

// The hit with up to 10 characters of `pageText` either side, every line break a blank.
QString helpHitContext(const QString &pageText, qsizetype at, qsizetype length)
{
    // About ten characters either side, widened to whole words (a word longer than the reach is left
    // out rather than cut), line breaks and runs of blanks as one blank, and an ellipsis where the
    // page's text goes on.
    const auto inWord = [&pageText](qsizetype index) { return !pageText.at(index).isSpace(); };
    // In "The quick brown fox jumps" the hit "fox" is at 16: the start is 6, inside "quick", and
    // moves back to 4. The end, 16 + 3 + 10 = 29, is cut to the text's 25 characters. The result
    // is "…quick brown fox jumps", with no ellipsis at the end because the text stops there.
    qsizetype from = std::max<qsizetype>(0, at - helpContextCharacters);
    const qsizetype earliest = std::max<qsizetype>(0, at - helpContextWordReach);
    while (from > earliest && inWord(from - 1))
        --from;
    // True only when the walk back ran into its limit in the middle of a word; the rest of that
    // word is then skipped, but never past the hit itself.
    if (from > 0 && inWord(from - 1))
        while (from < at && inWord(from))
            ++from;
    qsizetype to = std::min(pageText.size(), at + length + helpContextCharacters);
    const qsizetype latest = std::min(pageText.size(), at + length + helpContextWordReach);
    while (to < latest && inWord(to))
        ++to;
    if (to < pageText.size() && inWord(to))
        while (to > at + length && inWord(to - 1))
            --to;
    QString context = pageText.mid(from, to - from).simplified();
    if (from > 0)
        context.prepend(QChar(0x2026));
    if (to < pageText.size())
        context.append(QChar(0x2026));
    return context;
}

} // namespace

CQMacHelpViewerController &CQMacHelpViewerController::shared()
{
    // Created on first use and never deleted, so the window outlives every caller and is not torn
    // down during static destruction.
    static auto *controller = new CQMacHelpViewerController;
    return *controller;
}

CQMacHelpViewerController::CQMacHelpViewerController(QWidget *parent)
    : CQMacHelpViewerController(loadHelpPdfViewModule(), parent)
{
}

CQMacHelpViewerController::CQMacHelpViewerController(const QStringList &moduleFolders, QWidget *parent)
    : CQMacHelpViewerController(loadHelpPdfViewModule(moduleFolders), parent)
{
}

// Both public constructors end here with the result of loading the pages' module. A failed load is
// not fatal: m_pdfView and m_overlay then stay without an object, which is why the methods using
// them test for null.
CQMacHelpViewerController::CQMacHelpViewerController(const Result<CQHelpPdfViewModule *, Failure> &pagesModule,
                                                     QWidget *parent)
    : CQBaseHelpViewerController(parent),
      m_searchField(new QLineEdit(this)),
      m_splitter(new QSplitter(Qt::Horizontal, this)),
      m_tableOfContents(new QTreeView(m_splitter)),
      m_contents(new QStandardItemModel(this)),
      m_opener([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
    setObjectName(QStringLiteral("CQMacHelpViewerController"));
    setWindowTitle(CQHelpStrings::localized(QStringLiteral("HelpViewerTitle")));

    auto *toolbar = addToolBar(CQHelpStrings::localized(QStringLiteral("HelpViewerTitle")));
    toolbar->setObjectName(QStringLiteral("helpToolbar"));
    toolbar->setMovable(false);
    QAction *open = toolbar->addAction(CQHelpStrings::localized(QStringLiteral("HelpOpenInPDFViewer")));
    open->setObjectName(QStringLiteral("openInPreview"));
    open->setToolTip(CQHelpStrings::localized(QStringLiteral("HelpOpenInPDFViewerTip")));
    connect(open, &QAction::triggered, this, &CQMacHelpViewerController::openInPreview);
    m_notice = new QLabel(toolbar);
    m_notice->setObjectName(QStringLiteral("helpNotice"));
    m_notice->setContentsMargins(12, 0, 12, 0);
    QPalette quiet = m_notice->palette();
    quiet.setColor(QPalette::WindowText, quiet.color(QPalette::PlaceholderText));
    m_notice->setPalette(quiet);
    // A widget in a toolbar is shown and hidden through the action that addWidget returns, so that
    // action gets a name by which showNotice finds it again.
    QAction *noticeAction = toolbar->addWidget(m_notice);
    noticeAction->setObjectName(QStringLiteral("helpNoticeAction"));
    noticeAction->setVisible(false);
    auto *spacer = new QWidget(toolbar);
    // Takes up the free width and so pushes the search field to the right end of the toolbar.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(spacer);
    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_searchField->setPlaceholderText(CQHelpStrings::localized(QStringLiteral("HelpSearchPlaceholder")));
    m_searchField->setClearButtonEnabled(true);
    m_searchField->setFixedWidth(240);
    toolbar->addWidget(m_searchField);
    // textChanged is also emitted when code changes the text, so openWithHelpURL blocks it while
    // clearing the field.
    connect(m_searchField, &QLineEdit::textChanged, this, &CQMacHelpViewerController::searchFieldChanged);
    // One shot reads one page; readPageTextsWhileIdle starts the timer again while pages are left.
    m_pageTextReader.setSingleShot(true);
    connect(&m_pageTextReader, &QTimer::timeout, this, &CQMacHelpViewerController::readPageTextsWhileIdle);

    m_tableOfContents->setObjectName(QStringLiteral("tableOfContents"));
    m_tableOfContents->setModel(m_contents);
    m_tableOfContents->setHeaderHidden(true);
    m_tableOfContents->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableOfContents->setUniformRowHeights(true);
    m_tableOfContents->setTextElideMode(Qt::ElideRight);
    // The divider stops where the table of contents reaches these widths.
    m_tableOfContents->setMinimumWidth(helpContentsMinimumWidth);
    m_tableOfContents->setMaximumWidth(helpContentsMaximumWidth);
    connect(m_tableOfContents->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CQMacHelpViewerController::tableOfContentsSelectionChanged);

    if (pagesModule) {
        // A splitter takes its children as panes in the order they are made: the table of contents
        // is pane 0, and the pages, or the label in their place, are pane 1. The stretch factors
        // below rely on this.
        m_pdfView = pagesModule.value()->makePdfView(m_splitter);
        QAbstractScrollArea &pages = m_pdfView->scrollArea();
        pages.setObjectName(QStringLiteral("pdfView"));
        m_overlay = new CQHelpInternal::HitOverlay(*pages.viewport());
        m_overlay->rectangles = [this] { return currentHitRectsInViewport(); };
        connect(m_pdfView->pageNavigator(), &QPdfPageNavigator::currentPageChanged, this,
                &CQMacHelpViewerController::followPage);
        // The marks are drawn in viewport coordinates and the layer does not move with the pages,
        // so each scroll has to repaint it.
        connect(pages.verticalScrollBar(), &QScrollBar::valueChanged, m_overlay, qOverload<>(&QWidget::update));
        connect(pages.horizontalScrollBar(), &QScrollBar::valueChanged, m_overlay, qOverload<>(&QWidget::update));
    } else {
        // The outline, the search and Open in PDF Viewer still serve: the window opens, and says why it
        // shows no pages where they would be.
        m_pagesProblem = new QLabel(pagesModule.error().message(), m_splitter);
        m_pagesProblem->setObjectName(QStringLiteral("helpPagesProblem"));
        m_pagesProblem->setAlignment(Qt::AlignCenter);
        m_pagesProblem->setWordWrap(true);
        m_pagesProblem->setMargin(24);
        m_pagesProblem->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }

    m_splitter->setObjectName(QStringLiteral("helpSplitter"));
    m_splitter->setChildrenCollapsible(false);
    // Resizing the window resizes the document; the table of contents keeps its width.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    // The two widths add up to the window's initial 1000, and 240 lies within the limits of the
    // table of contents.
    m_splitter->setSizes({240, 760});
    setCentralWidget(m_splitter);
    resize(1000, 720);
}

CQMacHelpViewerController::~CQMacHelpViewerController() = default;

// The work is done in the callback given to loadPDFForHelpURL, and its order matters: the hits go
// before the list is rebuilt, or the list would show them again, and the view gets the document
// before any jump, since pageRectInViewport finds no page in a view showing another one.
void CQMacHelpViewerController::openWithHelpURL(const QString &helpFolder, const std::optional<QString> &sectionIdentifier)
{
    loadPDFForHelpURL(helpFolder, [this, sectionIdentifier] {
        m_hits.reset();
        m_currentHit = -1;
        {
            const QSignalBlocker quiet(m_searchField);
            m_searchField->clear();
        }
        // The texts are stored by page number alone, so those of another document would be taken
        // for this one's.
        if (m_textsOf != pdfDocument()) {
            m_pageTexts.clear();
            m_textsOf = pdfDocument();
        }
        // Read ahead once the window has been painted, a page at a time, so that the first search
        // finds the texts read.
        m_pageTextReader.start(pageTextReadDelayMs);
        if (m_pdfView)
            m_pdfView->setDocument(pdfDocument());
        reloadTableOfContents();
        // Shown first: where a section lies on the screen depends on the view's final size.
        show();
        raise();
        activateWindow();
        if (sectionIdentifier) {
            revealSectionIdentifier(*sectionIdentifier);
        } else if (QPdfDocument *document = pdfDocument()) {
            // A detour by the last page makes the jump to page 0 a change of the current page even
            // when the view already stood there. With a single page both calls go to page 0.
            goTo(document->pageCount() - 1, {});
            goTo(0, {});
        }
        updateOverlay();
    });
}

// Without a document, or when the identifier leads to no place in the outline, the pages stay
// where they are.
void CQMacHelpViewerController::revealSectionIdentifier(const QString &sectionIdentifier)
{
    if (!pdfDocument())
        return;
    const std::optional<CQHelpOutline::Destination> destination =
        CQHelpOutline::findDestinationForSection(pdfOutline(), currentHelpURL(), sectionIdentifier);
    if (destination)
        goTo(destination->page, destination->location);
}

// An empty text hides the notice, and with it the room it takes in the toolbar.
void CQMacHelpViewerController::showNotice(const QString &text)
{
    m_notice->setText(text);
    m_notice->setToolTip(text);
    if (QAction *action = findChild<QAction *>(QStringLiteral("helpNoticeAction")))
        action->setVisible(!text.isEmpty());
}

QString CQMacHelpViewerController::notice() const
{
    return m_notice->text();
}

void CQMacHelpViewerController::openInPreview()
{
    if (currentHelpURL().isEmpty() || !m_opener)
        return;
    const QString file = CQHelpFolder::urlForPDFFileAtHelpURL(currentHelpURL());
    if (m_opener(QUrl::fromLocalFile(file)))
        return;
    // Without a PDF program the desktop opens nothing and says nothing: the viewer says it.
    auto *box = new QMessageBox(QMessageBox::Information, CQHelpStrings::localized(QStringLiteral("HelpOpenInPDFViewerFailed")),
                                CQHelpStrings::localized(QStringLiteral("HelpOpenInPDFViewerFailed")), QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("pdfViewerFailed"));
    box->setInformativeText(CQHelpStrings::localized(QStringLiteral("HelpOpenInPDFViewerFailedReason")).arg(file));
    // The box is opened without waiting for an answer, so it has to delete itself once closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

// Reads a page's text from the PDF once and then answers from the cache. The caller makes sure
// there is a document and that the page exists. The reference points into the cache, so it is to
// be used before the cache changes; searchHits is done with one page before it asks for the next.
const QString &CQMacHelpViewerController::pageText(int page)
{
    auto cached = m_pageTexts.find(page);
    if (cached == m_pageTexts.end())
        cached = m_pageTexts.insert(page, pdfDocument()->getAllText(page).text());
    return *cached;
}

// Hits come in page order and, within a page, in text order. `text` must not be empty: the search
// moves on by its length, and a step of 0 would find the same place for ever. searchFieldChanged
// sees to that.
QList<CQMacHelpViewerController::SearchHit> CQMacHelpViewerController::searchHits(const QString &text)
{
    // The pages' texts are searched as strings: Qt's search model reads each page's text and character
    // boxes from the PDF again for every search, which takes seconds on a long manual, and a keystroke
    // must show its hits at once. Where a hit lies on its page is asked for when the hit is chosen.
    QList<SearchHit> hits;
    QPdfDocument *document = pdfDocument();
    if (!document)
        return hits;
    for (int page = 0; page < document->pageCount(); ++page) {
        const QString &onPage = pageText(page);
        // Hits do not overlap, as each search starts behind the last hit: "aa" is found in "aaaa"
        // at 0 and 2, not at 1.
        for (qsizetype at = onPage.indexOf(text, 0, Qt::CaseInsensitive); at >= 0;
             at = onPage.indexOf(text, at + text.size(), Qt::CaseInsensitive)) {
            SearchHit hit;
            hit.page = page;
            hit.textIndex = int(at);
            hit.length = int(text.size());
            hit.context = helpHitContext(onPage, at, text.size());
            hits.append(hit);
        }
    }
    return hits;
}

// Reads the first page not yet in the cache and returns to the event loop before the next, so
// typing and scrolling are not held up for the whole manual. Pages a search has already read are
// passed over, and once none is left the timer is not started again.
void CQMacHelpViewerController::readPageTextsWhileIdle()
{
    QPdfDocument *document = pdfDocument();
    if (!document)
        return;
    for (int page = 0; page < document->pageCount(); ++page) {
        if (!m_pageTexts.contains(page)) {
            pageText(page);
            m_pageTextReader.start(0);
            return;
        }
    }
}

// Fills in where a hit lies, in points on its page, the first time it is chosen. The hit is
// changed in place, so choosing it again costs no further read; when the PDF gives no bounds, the
// location keeps its earlier value.
void CQMacHelpViewerController::findHitBounds(SearchHit &hit)
{
    if (!hit.rectangles.isEmpty() || !pdfDocument())
        return;
    const QPdfSelection selection = pdfDocument()->getSelectionAtIndex(hit.page, hit.textIndex, hit.length);
    for (const QPolygonF &bounds : selection.bounds())
        hit.rectangles.append(bounds.boundingRect());
    if (!hit.rectangles.isEmpty())
        hit.location = hit.rectangles.front().topLeft();
}

void CQMacHelpViewerController::searchFieldChanged()
{
    m_hits.reset();
    m_currentHit = -1;
    const QString text = m_searchField->text();
    // An empty field leaves m_hits unset and brings the outline back. A text that is not found
    // sets an empty list instead, and the table of contents is then empty too.
    if (!text.isEmpty())
        m_hits = searchHits(text);
    reloadTableOfContents();
    updateOverlay();
}

// Copies one level of the PDF's outline below `into` and calls itself for each item's children.
// Page and location are stored with the row, so a selection or a change of page can be handled
// without going back to the outline.
void CQMacHelpViewerController::fillOutline(const QModelIndex &outlineParent, QStandardItem *into, int depth)
{
    const QPdfBookmarkModel &outline = pdfOutline();
    const int rows = outline.rowCount(outlineParent);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex source = outline.index(row, 0, outlineParent);
        auto *item = new QStandardItem(
            CQHelpOutline::displayLabel(source.data(int(QPdfBookmarkModel::Role::Title)).toString()));
        item->setData(source.data(int(QPdfBookmarkModel::Role::Page)), PageRole);
        item->setData(source.data(int(QPdfBookmarkModel::Role::Location)), LocationRole);
        // Only entries of the first level that have children are set apart, by cell name and bold
        // type; a first-level entry without children looks like any other.
        const bool topLevelWithChildren = depth == 0 && outline.rowCount(source) > 0;
        item->setData(topLevelWithChildren ? helpTopLevelCell() : helpNormalCell(), CellViewRole);
        if (topLevelWithChildren) {
            QFont bold = m_tableOfContents->font();
            bold.setBold(true);
            item->setData(bold, Qt::FontRole);
        }
        item->setToolTip(item->text());
        into->appendRow(item);
        fillOutline(source, item, depth + 1);
    }
}

void CQMacHelpViewerController::reloadTableOfContents()
{
    // Replacing the rows must not count as a choice by the reader, which would make the pages
    // jump.
    const QSignalBlocker quiet(m_tableOfContents->selectionModel());
    m_contents->clear();
    QStandardItem *root = m_contents->invisibleRootItem();
    if (m_hits) {
        m_tableOfContents->setRootIsDecorated(false);
        for (qsizetype index = 0; index < m_hits->size(); ++index) {
            const SearchHit &hit = m_hits->at(index);
            // Each hit names its page, so that the list tells where to look before one is chosen.
            auto *item = new QStandardItem(tr("Page %1: %2").arg(hit.page + 1).arg(hit.context));
            item->setData(hit.page, PageRole);
            item->setData(hit.location, LocationRole);
            // The row's place in m_hits; this role is also what tells a hit from an outline entry
            // when a row is selected.
            item->setData(int(index), HitIndexRole);
            item->setData(helpNormalCell(), CellViewRole);
            item->setToolTip(tr("Page %1").arg(hit.page + 1));
            root->appendRow(item);
        }
        return;
    }
    m_tableOfContents->setRootIsDecorated(true);
    if (!pdfDocument())
        return;
    fillOutline({}, root, 0);
    // Only the first level is opened, so chapters and their direct sections show and deeper ones
    // stay folded.
    for (int row = 0; row < m_contents->rowCount(); ++row)
        m_tableOfContents->expand(m_contents->index(row, 0));
}

// A hit's row leads to its entry in m_hits, an outline row straight to the page and location
// stored with it. An empty selection moves nothing.
void CQMacHelpViewerController::tableOfContentsSelectionChanged()
{
    const QModelIndexList selected = m_tableOfContents->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    const QModelIndex item = selected.first();
    const QVariant hit = item.data(HitIndexRole);
    if (hit.isValid() && m_hits && hit.toInt() < m_hits->size()) {
        m_currentHit = hit.toInt();
        // Has to come before the location is worked out, which reads the rectangles filled in
        // here.
        findHitBounds((*m_hits)[m_currentHit]);
        const SearchHit &shown = m_hits->at(m_currentHit);
        // The hit's first line a little below the top of the view, so that the line above shows too.
        QPointF location = shown.location;
        if (!shown.rectangles.isEmpty())
            location.setY(std::max(0.0, shown.rectangles.first().top() - 24));
        goTo(shown.page, location);
        updateOverlay();
        return;
    }
    goTo(item.data(PageRole).toInt(), item.data(LocationRole).toPointF());
}

// The page's rectangle in viewport pixels, which may lie outside the visible part. It is empty
// when the view does not show the current document or the page is out of range.
QRect CQMacHelpViewerController::pageRectInViewport(int page) const
{
    // Qt's PDF view does not tell where it put a page: worked out as the view lays out its pages in the
    // way CQHelpPdfView promises (every page below the one before, each fitted to the viewport's width).
    QPdfDocument *document = pdfDocument();
    if (!document || !m_pdfView || m_pdfView->document() != document || page < 0 || page >= document->pageCount())
        return {};
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Pixels per point, a point being 1/72 inch: 96 / 72 = 1.33, so a page 612 points wide
    // measures 816 pixels before it is fitted.
    const qreal resolution = (screen ? screen->logicalDotsPerInch() : 96.0) / 72.0;
    const QMargins margins = m_pdfView->documentMargins();
    const QAbstractScrollArea &pages = m_pdfView->scrollArea();
    const int viewportWidth = pages.viewport()->width();
    int totalWidth = 0;
    int y = margins.top();
    QRect found;
    for (int index = 0; index < document->pageCount(); ++index) {
        QSize size = QSizeF(document->pagePointSize(index) * resolution).toSize();
        // Such a page takes up no height and would be a division by zero below.
        if (size.width() <= 0)
            continue;
        // With a viewport of 1000 and margins of 6 on both sides, 816 × 1056 is scaled by 988 /
        // 816 to 988 × 1279.
        size *= qreal(viewportWidth - margins.left() - margins.right()) / qreal(size.width());
        totalWidth = std::max(totalWidth, size.width());
        if (index == page)
            found = QRect(QPoint(0, y), size);
        y += size.height() + m_pdfView->pageSpacing();
    }
    totalWidth += margins.left() + margins.right();
    // The loop does not stop at the page sought, because centring needs the widest page. In the
    // example the left edge is (1000 - 988) / 2 = 6.
    found.moveLeft((std::max(totalWidth, viewportWidth) - found.width()) / 2);
    return found.translated(-pages.horizontalScrollBar()->value(), -pages.verticalScrollBar()->value());
}

// Viewport pixels per point of the page, 988 / 612 = 1.61 in the example above, or 0 when the page
// has no rectangle.
double CQMacHelpViewerController::pageScale(int page) const
{
    QPdfDocument *document = pdfDocument();
    const QRect rect = pageRectInViewport(page);
    if (!document || rect.isEmpty())
        return 0;
    return rect.width() / document->pagePointSize(page).width();
}

// Called at each paint of the overlay. It works from the current scroll position and width, so the
// marks follow scrolling and resizing without stored pixels.
QList<QRect> CQMacHelpViewerController::currentHitRectsInViewport() const
{
    QList<QRect> shown;
    if (!m_hits || m_currentHit < 0 || m_currentHit >= m_hits->size())
        return shown;
    const SearchHit &hit = m_hits->at(m_currentHit);
    const QRect page = pageRectInViewport(hit.page);
    const double scale = pageScale(hit.page);
    if (page.isEmpty())
        return shown;
    // The PDF gives a rectangle per character: those of one line are joined into one mark.
    QList<QRectF> lines;
    for (const QRectF &rect : hit.rectangles) {
        // A character belongs to a line when its middle lies within the line's height: after a
        // mark from 100 to 110, one from 102 to 111 has its middle at 106.5 and joins, while one
        // from 114 to 124 starts a new line.
        const auto sameLine = std::find_if(lines.begin(), lines.end(), [&rect](const QRectF &line) {
            return rect.center().y() >= line.top() && rect.center().y() <= line.bottom();
        });
        if (sameLine != lines.end())
            *sameLine = sameLine->united(rect);
        else
            lines.append(rect);
    }
    for (const QRectF &rect : std::as_const(lines)) {
        const QRectF scaled(rect.left() * scale, rect.top() * scale, rect.width() * scale, rect.height() * scale);
        // From points on the page to viewport pixels, rounded outwards so that no edge of a
        // character is left out.
        shown.append(scaled.translated(page.topLeft()).toAlignedRect());
    }
    return shown;
}

// Moves the selection to the entry of the page now current. While hits are listed it does nothing,
// since their selection marks the hit shown.
void CQMacHelpViewerController::followPage(int page)
{
    if (m_hits)
        return;
    const QModelIndexList selected = m_tableOfContents->selectionModel()->selectedIndexes();
    // Several entries may start on one page. Without this test, choosing the first of them would
    // jump to the page and the selection would then slip to the last.
    if (!selected.isEmpty() && selected.first().data(PageRole).toInt() == page)
        return;
    // The outline runs in the manual's order: the last entry starting on or before the page.
    QModelIndex found;
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        for (int row = 0; row < m_contents->rowCount(parent); ++row) {
            const QModelIndex index = m_contents->index(row, 0, parent);
            // Ends this level only. With entries on pages 0, 4 (children on 4 and 7) and 10, page
            // 8 passes 0, 4 and both children and stops at 10, so the child on 7 is selected.
            if (index.data(PageRole).toInt() > page)
                return;
            found = index;
            walk(index);
        }
    };
    walk({});
    // With signals on, the new selection would call goTo and pull the reader back to the start of
    // the entry while scrolling.
    const QSignalBlocker quiet(m_tableOfContents->selectionModel());
    if (!found.isValid()) {
        m_tableOfContents->selectionModel()->clearSelection();
    } else {
        m_tableOfContents->selectionModel()->select(found, QItemSelectionModel::ClearAndSelect);
        m_tableOfContents->scrollTo(found);
    }
    // The blocked signals also keep the view from learning of the new selection, so it is
    // repainted here.
    m_tableOfContents->viewport()->update();
}

// Scrolls so that `location`, in points from the page's top left, comes to the top of the view. A
// page out of range is ignored.
void CQMacHelpViewerController::goTo(int page, QPointF location)
{
    QPdfDocument *document = pdfDocument();
    if (!document || !m_pdfView || page < 0 || page >= document->pageCount())
        return;
    m_pdfView->pageNavigator()->jump(page, location);
    // The view scrolls to a page's top only when the current page changes, and never to a place within
    // the page: the scroll bar is set here to the place itself.
    const QRect rect = pageRectInViewport(page);
    if (rect.isEmpty())
        return;
    QScrollBar *bar = m_pdfView->scrollArea().verticalScrollBar();
    // Adding the bar's value turns the page's top from viewport to document coordinates: with the
    // top at -200, the bar at 1500 and a place 100 points down at scale 1.6, this is 1460. The top
    // margin is then taken off, so the start of the first page keeps its margin in sight.
    const int documentY = rect.top() + bar->value() + int(location.y() * pageScale(page));
    bar->setValue(std::clamp(documentY - m_pdfView->documentMargins().top(), bar->minimum(), bar->maximum()));
}

void CQMacHelpViewerController::updateOverlay()
{
    if (m_overlay)
        m_overlay->update();
}

// Empty when the pages' view was loaded, as the label exists only after a failure.
QString CQMacHelpViewerController::pagesProblem() const
{
    return m_pagesProblem ? m_pagesProblem->text() : QString();
}
