#pragma once

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QPalette>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPdfDocument;
class QPushButton;
class QScrollArea;
class QProgressBar;

// The start window's views. The grids place their tiles in a y-up frame, as the start window's layout is
// defined: a tile's row base is measured from the bottom of the grid's document view. ChooserPageContainer
// converts to Qt's y-down coordinates once, when it places a tile (see yUpFrame()).

// The flag through which the document controller and the tiles keep a second tile click out while the
// first one is handled.
struct ClickMutex
{
    bool locked = false;
};

// A tile's picture: an image; the first page of a PDF read for its size when the tile is placed and
// rendered at the tile's size when it is first painted; or an image drawn when a tile first paints it.
class TilePicture
{
public:
    TilePicture() = default;
    explicit TilePicture(QImage image) : m_image(std::move(image)) {}
    static TilePicture pdf(const QString &path);
    // `size` in points stands for the picture until `draw` makes it, once for this picture and all its
    // copies, when a tile first paints it; a null image from `draw` paints the empty page.
    static TilePicture drawnLater(QSizeF size, std::function<QImage()> draw);

    // The size in points; empty for a picture that cannot be shown.
    QSizeF size() const;
    bool isValid() const { return !size().isEmpty(); }
    // Rendering it reads a PDF or draws a page not drawn yet: work a first frame need not wait for.
    bool rendersSlowly() const { return !m_pdfPath.isEmpty() || (m_later && !m_later->drawn); }
    // The picture drawn into a rectangle of that size.
    QImage rendered(const QSize &size) const;

private:
    struct Later
    {
        std::function<QImage()> draw;
        std::optional<QImage> drawn;
    };

    QImage m_image;
    QString m_pdfPath;
    QSizeF m_pdfSize;
    std::shared_ptr<Later> m_later;
    QSizeF m_laterSize;
};

// A view in which pressing the mouse moves the window (the title image).
class DraggableImageView : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;
    static constexpr bool mouseDownCanMoveWindow = true;

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

// One tile: a preview with a click action and a spinner. A picture that renders slowly is rendered after
// the frame that first shows the tile, which shows the empty page in its place, so that the window
// appears without waiting for its pictures.
class ChooserPage final : public QWidget
{
    Q_OBJECT
public:
    ChooserPage(std::optional<QString> url, const QRect &frame, bool isExampleDoc, TilePicture page,
                std::function<void()> action, ClickMutex *mutex, QWidget *parent);

    const std::optional<QString> &url() const { return m_url; }
    bool isExampleDoc() const { return m_isExampleDoc; }
    QWidget *progressIndicator() const;
    // The tile's frame while it is not animating.
    QRect restingFrame() const { return m_restingFrame; }
    void setRestingFrame(const QRect &frame) { m_restingFrame = frame; }

    // What a right click on the tile shows: "show in the file manager" for a recent document.
    std::function<void(const QString &url)> showInFileManager = [](const QString &) {};

    static constexpr int pressInset = 5;
    static constexpr int shrinkMs = 50;
    static constexpr int growMs = 200;
    static constexpr int actionDelayMs = 10;
    static constexpr int spinnerMs = 200;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void click();
    void contextMenu(const QPoint &globalPosition);
    void animate(const QRect &from, const QRect &to, int durationMs, std::function<void()> done);
    void renderAfterThisFrame();

    std::optional<QString> m_url;
    bool m_isExampleDoc;
    TilePicture m_page;
    QImage m_rendered;
    // The size m_rendered was made for; a picture that failed to render is not tried again at that size.
    QSize m_renderedFor;
    bool m_renderPending = false;
    std::function<void()> m_clickAction;
    ClickMutex *m_mutex;
    QProgressBar *m_spinner;
    QRect m_restingFrame;
};

// A titled, vertically scrolling grid of tiles.
class ChooserPageContainer final : public QWidget
{
    Q_OBJECT
public:
    struct Entry
    {
        std::optional<QString> url;
        QString label;
        TilePicture pageImage;
        std::function<void()> action;
        bool isExample = false;
    };

    ChooserPageContainer(int columns, ClickMutex *mutex, QWidget *parent = nullptr);

    // Queues a tile; a label that begins with "New Debug -" is dropped.
    void add(const std::optional<QString> &url, const QString &label, bool isExample, TilePicture pageImage,
             std::function<void()> action);
    // Places every queued tile in order; the queue becomes lastStore().
    void commit();
    // Removes every tile and caption; the queues stay.
    void clean();
    // Shows the top of the grid.
    void scrollToTop();

    const std::vector<ChooserPage *> &pages() const { return m_pages; }
    const std::vector<Entry> &lastStore() const { return m_lastStore; }
    QWidget *documentView() const { return m_documentView; }
    // A child of the document view in the y-up frame of the grid's layout.
    QRect yUpFrame(const QWidget &child) const;

    QString title = QStringLiteral("X");
    int columns;
    std::function<void(const QString &url)> showInFileManager = [](const QString &) {};

    static constexpr qreal minimumHeight = 222;
    static constexpr qreal textHeight = 40;
    static constexpr qreal titleHeight = 30;
    static constexpr qreal maxPageWidth = 110;
    static constexpr qreal maxPageHeight = 140;
    static constexpr qreal horizontalMargin = 40;
    // The free space between the captions of two neighbouring tiles.
    static constexpr qreal captionGutter = 6;
    qreal rowHeight = 192;

    // The tile size of a picture: reduced to the cell, never enlarged.
    static QSizeF tileSize(QSizeF pictureSize);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void place(const Entry &entry);
    void setDocumentHeight(int height);
    void fitDocumentView();

    std::vector<ChooserPage *> m_pages;
    std::vector<Entry> m_store;
    std::vector<Entry> m_lastStore;
    std::vector<std::pair<QPointer<QWidget>, QRect>> m_yUpFrames;
    QScrollArea *m_scrollView;
    QWidget *m_documentView;
    ClickMutex *m_mutex;
};

// The start window: title band, the grid of recent and example documents, the grid of templates and the
// Open, Close and Import buttons. Closing it is the controller's business (see closeRequested).
class ChooserMainView final : public QWidget
{
    Q_OBJECT
public:
    explicit ChooserMainView(ClickMutex *mutex, QWidget *parent = nullptr);

    // The colours of a window shown over the start window (Preferences, the newsletter sheet): dark like
    // the start window itself, so that no light dialog sits on it.
    static QPalette companionPalette();

    ChooserPageContainer *recentDocumentsPageChooser() const { return m_recent; }
    ChooserPageContainer *templatesPageChooser() const { return m_templates; }
    QPushButton *buttonOpen() const { return m_open; }
    QPushButton *buttonClose() const { return m_close; }
    QPushButton *buttonImport() const { return m_import; }
    DraggableImageView *chooserTitle() const { return m_title; }

    // Called when the user closes the window (its close box or the Close button).
    std::function<void()> closeRequested = [] {};
    // Called when the application's palette (its appearance) changes.
    std::function<void()> appearanceChanged = [] {};

    static constexpr int columns = 4;
    static constexpr int windowWidth = 600;

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void layoutViews();

    DraggableImageView *m_title;
    ChooserPageContainer *m_recent;
    ChooserPageContainer *m_templates;
    QPushButton *m_open;
    QPushButton *m_close;
    QPushButton *m_import;
};

// The picture drawn for a tile without one of its own: an empty white page.
QImage coverEmptyPage();
