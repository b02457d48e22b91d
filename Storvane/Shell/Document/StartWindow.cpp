#include "Shell/Document/StartWindow.h"

#include "Services/Localization.h"

#include "Foundation/MainQueue.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

const QString debugLabelPrefix = QStringLiteral("New Debug -");

// The label without its file extension.
QString stripFileExtension(const QString &label)
{
    const qsizetype dot = label.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? label.left(dot) : label;
}

void startWindowMove(QWidget &view)
{
    if (QWindow *window = view.window()->windowHandle())
        window->startSystemMove();
}

// Whether a window-modal dialog is attached to the window.
bool hasSheet(const QWidget &window)
{
    const auto dialogs = window.findChildren<QDialog *>();
    return std::any_of(dialogs.begin(), dialogs.end(), [](const QDialog *dialog) { return dialog->isVisible(); });
}

QFont systemFont(qreal pointSize)
{
    QFont font = QApplication::font();
    font.setPointSizeF(pointSize);
    font.setWeight(QFont::Normal);
    return font;
}

} // namespace

QImage coverEmptyPage()
{
    QImage page(110, 140, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setPen(QColor(200, 200, 200));
    painter.drawRect(page.rect().adjusted(0, 0, -1, -1));
    return page;
}

// TilePicture ---------------------------------------------------------------------------------------------

TilePicture TilePicture::pdf(const QString &path)
{
    TilePicture picture;
    QPdfDocument document;
    if (document.load(path) == QPdfDocument::Error::None && document.pageCount() > 0) {
        picture.m_pdfPath = path;
        picture.m_pdfSize = document.pagePointSize(0);
    }
    return picture;
}

TilePicture TilePicture::drawnLater(QSizeF size, std::function<QImage()> draw)
{
    TilePicture picture;
    picture.m_later = std::make_shared<Later>();
    picture.m_later->draw = std::move(draw);
    picture.m_laterSize = size;
    return picture;
}

QSizeF TilePicture::size() const
{
    if (!m_pdfPath.isEmpty())
        return m_pdfSize;
    if (m_later)
        return m_laterSize;
    return m_image.isNull() ? QSizeF() : QSizeF(m_image.size());
}

QImage TilePicture::rendered(const QSize &size) const
{
    if (m_later) {
        if (!m_later->drawn)
            m_later->drawn = m_later->draw();
        const QImage &drawn = m_later->drawn->isNull() ? coverEmptyPage() : *m_later->drawn;
        return drawn.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (m_pdfPath.isEmpty())
        return m_image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPdfDocument document;
    if (document.load(m_pdfPath) != QPdfDocument::Error::None)
        return {};
    return document.render(0, size);
}

// DraggableImageView ----------------------------------------------------------------------------------------

void DraggableImageView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        startWindowMove(*this);
    event->accept();
}

// ChooserPage -------------------------------------------------------------------------------------------------

ChooserPage::ChooserPage(std::optional<QString> url, const QRect &frame, bool isExampleDoc, TilePicture page,
                         std::function<void()> action, ClickMutex *mutex, QWidget *parent)
    : QWidget(parent)
    , m_url(std::move(url))
    , m_isExampleDoc(isExampleDoc)
    , m_page(std::move(page))
    , m_clickAction(std::move(action))
    , m_mutex(mutex)
    , m_spinner(new QProgressBar(this))
    , m_restingFrame(frame)
{
    setGeometry(frame);
    m_spinner->setRange(0, 0);
    m_spinner->setTextVisible(false);
    m_spinner->setGeometry(frame.width() / 2 - 20, frame.height() / 2 - 20, 40, 40);
    m_spinner->hide();
}

QWidget *ChooserPage::progressIndicator() const
{
    return m_spinner;
}

void ChooserPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_renderedFor != size() && m_page.rendersSlowly()) {
        renderAfterThisFrame();
        painter.drawImage(rect(), coverEmptyPage());
        return;
    }
    if (m_renderedFor != size()) {
        m_rendered = m_page.rendered(size());
        m_renderedFor = size();
    }
    painter.drawImage(rect(), m_rendered);
}

void ChooserPage::renderAfterThisFrame()
{
    if (m_renderPending)
        return;
    m_renderPending = true;
    QPointer<ChooserPage> self(this);
    MainQueue::shared().post([self] {
        if (!self)
            return;
        self->m_renderPending = false;
        self->m_rendered = self->m_page.rendered(self->size());
        self->m_renderedFor = self->size();
        self->update();
    });
}

void ChooserPage::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void ChooserPage::mouseMoveEvent(QMouseEvent *event)
{
    event->accept(); // a drag on a tile never moves the window
}

void ChooserPage::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::RightButton) {
        contextMenu(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton || m_mutex->locked)
        return;
    if (!rect().contains(event->position().toPoint()))
        return;
    click();
}

void ChooserPage::click()
{
    m_mutex->locked = true;
    const QRect resting = m_restingFrame;
    QPointer<ChooserPage> self(this);
    animate(resting, resting.adjusted(pressInset, pressInset, -pressInset, -pressInset), shrinkMs, [self, resting] {
        if (!self)
            return;
        self->animate(self->geometry(), resting, growMs, [self] {
            if (!self)
                return;
            self->m_spinner->show();
            MainQueue::shared().postAfter(actionDelayMs, [self] {
                if (!self)
                    return;
                const auto action = self->m_clickAction; // the action may remove the tile
                action();
                MainQueue::shared().postAfter(spinnerMs, [self] {
                    if (self)
                        self->m_spinner->hide();
                });
            });
        });
    });
}

// Moves the frame in steps on the main queue, so that its clock (and a test's) drives the animation.
void ChooserPage::animate(const QRect &from, const QRect &to, int durationMs, std::function<void()> done)
{
    constexpr int stepMs = 10;
    const int steps = std::max(1, durationMs / stepMs);
    QPointer<ChooserPage> self(this);
    auto step = std::make_shared<std::function<void(int)>>();
    *step = [self, from, to, steps, done = std::move(done), step](int index) {
        if (!self)
            return;
        const qreal t = qreal(index) / steps;
        const auto mix = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
        self->setGeometry(mix(from.x(), to.x()), mix(from.y(), to.y()), mix(from.width(), to.width()),
                          mix(from.height(), to.height()));
        if (index == steps) {
            auto finished = done;
            *step = nullptr; // breaks the cycle through the captured pointer
            finished();
            return;
        }
        MainQueue::shared().postAfter(stepMs, [step, index] {
            if (*step)
                (*step)(index + 1);
        });
    };
    (*step)(0);
}

void ChooserPage::contextMenu(const QPoint &globalPosition)
{
    if (!m_url || m_isExampleDoc || hasSheet(*window()))
        return;
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString url = *m_url;
    QAction *reveal = menu->addAction(loc(LocalizedString::SPLASH_SCREEN_SHOW_IN_FINDER));
    connect(reveal, &QAction::triggered, this, [this, url] { showInFileManager(url); });
    menu->popup(globalPosition);
}

// ChooserPageContainer ---------------------------------------------------------------------------------------

ChooserPageContainer::ChooserPageContainer(int columns, ClickMutex *mutex, QWidget *parent)
    : QWidget(parent)
    , columns(columns)
    , m_scrollView(new QScrollArea(this))
    , m_documentView(new QWidget)
    , m_mutex(mutex)
{
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setWidgetResizable(false);
    m_scrollView->viewport()->setAutoFillBackground(false);
    m_scrollView->setStyleSheet(QStringLiteral("background: transparent;"));
    m_documentView->setAutoFillBackground(false);
    m_scrollView->setWidget(m_documentView);
}

QSizeF ChooserPageContainer::tileSize(QSizeF size)
{
    if (size.width() > maxPageWidth)
        size = QSizeF(maxPageWidth, size.height() * maxPageWidth / size.width());
    if (size.height() > maxPageHeight)
        size = QSizeF(size.width() * maxPageHeight / size.height(), maxPageHeight);
    return size;
}

void ChooserPageContainer::add(const std::optional<QString> &url, const QString &label, bool isExample,
                               TilePicture pageImage, std::function<void()> action)
{
    if (label.startsWith(debugLabelPrefix))
        return;
    m_store.push_back({url, label, std::move(pageImage), std::move(action), isExample});
    update();
}

void ChooserPageContainer::commit()
{
    fitDocumentView();
    for (const Entry &entry : m_store)
        place(entry);
    m_lastStore = std::move(m_store);
    m_store.clear();
    update();
}

void ChooserPageContainer::clean()
{
    m_pages.clear();
    m_yUpFrames.clear();
    const auto children = m_documentView->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        child->hide();
        child->setParent(nullptr);
        child->deleteLater();
    }
    update();
}

void ChooserPageContainer::scrollToTop()
{
    m_scrollView->verticalScrollBar()->setValue(0);
}

void ChooserPageContainer::place(const Entry &entry)
{
    TilePicture picture = entry.pageImage.isValid() ? entry.pageImage : TilePicture(coverEmptyPage());
    const QString caption = stripFileExtension(entry.label);
    const QSizeF size = tileSize(picture.size());
    const qreal width = m_documentView->width();
    const qreal gap = (width - 2 * horizontalMargin - 4 * maxPageWidth) / (columns - 1);
    const int k = int(m_pages.size());
    const int column = k % columns;
    const int row = k / columns;
    const int lastRow = (int(m_store.size()) - 1) / columns;
    qreal base = (lastRow - row) * std::trunc(rowHeight);
    if (m_store.size() < 5)
        base += 26;
    const qreal cellX = horizontalMargin + column * (maxPageWidth + gap);
    const QRect tileFrame =
        QRectF(cellX + maxPageWidth / 2 - size.width() / 2, base + textHeight, size.width(), size.height()).toAlignedRect();
    auto *tile = new ChooserPage(entry.url, tileFrame, entry.isExample, std::move(picture), entry.action, m_mutex,
                                 m_documentView);
    tile->showInFileManager = [this](const QString &url) { showInFileManager(url); };
    m_yUpFrames.emplace_back(tile, tileFrame);

    // The caption keeps to its cell, a gutter from its neighbours; a caption too long for it is cut in
    // the middle, and the whole of it is the tool tip.
    const qreal captionWidth = std::min(maxPageWidth + gap - captionGutter, 180.0);
    const QRect captionFrame = QRectF(cellX + maxPageWidth / 2 - captionWidth / 2, base - 4, captionWidth, 36).toAlignedRect();
    const QFont captionFont = systemFont(12);
    const QString shown = QFontMetrics(captionFont).elidedText(caption, Qt::ElideMiddle, captionFrame.width());
    auto *label = new QLabel(shown, m_documentView);
    label->setObjectName(QStringLiteral("caption"));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setFont(captionFont);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    if (shown != caption)
        label->setToolTip(caption);
    label->setGeometry(captionFrame);
    m_yUpFrames.emplace_back(label, captionFrame);

    m_pages.push_back(tile);
    const int rows = 1 + (int(m_pages.size()) - 1) / columns;
    setDocumentHeight(int(std::max(rowHeight * rows, minimumHeight)));
    tile->show();
    label->show();
}

void ChooserPageContainer::setDocumentHeight(int height)
{
    m_documentView->resize(m_documentView->width(), height);
    for (auto &[child, frame] : m_yUpFrames) {
        if (!child)
            continue;
        const QRect flipped(frame.x(), height - frame.y() - frame.height(), frame.width(), frame.height());
        if (auto *tile = qobject_cast<ChooserPage *>(child.data()))
            tile->setRestingFrame(flipped);
        child->setGeometry(flipped);
    }
}

QRect ChooserPageContainer::yUpFrame(const QWidget &child) const
{
    const QRect frame = child.geometry();
    return QRect(frame.x(), m_documentView->height() - frame.y() - frame.height(), frame.width(), frame.height());
}

void ChooserPageContainer::resizeEvent(QResizeEvent *)
{
    fitDocumentView();
}

// The scroll view leaves the title band free; the document view takes the grid's width and is never lower
// than the minimum height.
void ChooserPageContainer::fitDocumentView()
{
    m_scrollView->setGeometry(0, int(titleHeight), width(), height() - int(titleHeight));
    m_documentView->resize(width(), m_documentView->height());
    setDocumentHeight(std::max(m_documentView->height(), int(minimumHeight)));
}

void ChooserPageContainer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(QRectF(0, 0, width(), titleHeight), QColor(255, 255, 255, 25));
    painter.setFont(systemFont(14));
    painter.setPen(QColor(211, 211, 211));
    painter.drawText(QPointF(20, 23), title);
    if (m_pages.empty())
        painter.drawText(rect(), Qt::AlignCenter, loc(LocalizedString::SPLASH_SCREEN_NO_RECENT));
}

void ChooserPageContainer::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        startWindowMove(*this);
    event->accept();
}

// ChooserMainView ----------------------------------------------------------------------------------------------

ChooserMainView::ChooserMainView(ClickMutex *mutex, QWidget *parent)
    : QWidget(parent)
    , m_title(new DraggableImageView(this))
    , m_recent(new ChooserPageContainer(columns, mutex, this))
    , m_templates(new ChooserPageContainer(columns, mutex, this))
    , m_open(new QPushButton(this))
    , m_close(new QPushButton(this))
    , m_import(new QPushButton(this))
{
    setWindowTitle(QStringLiteral("Storvane"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setText(QStringLiteral("Storvane"));
    QFont titleFont = systemFont(28);
    titleFont.setWeight(QFont::Light);
    m_title->setFont(titleFont);
    m_title->setStyleSheet(QStringLiteral("color: white;"));
    m_open->setText(tr("Open…"));
    m_close->setText(tr("Close"));
    m_import->setText(tr("Import…"));
    connect(m_close, &QPushButton::clicked, this, [this] { closeRequested(); });
    resize(windowWidth, 640);
    layoutViews();
    m_recent->rowHeight = m_recent->height() - 60;
    m_templates->rowHeight = m_templates->height() - 60;
}

void ChooserMainView::layoutViews()
{
    const int width = this->width();
    m_title->setGeometry(0, 0, width, 80);
    m_recent->setGeometry(0, 80, width, 252);
    // The template grid keeps the recent grid's width and takes the rest above the buttons.
    m_templates->setGeometry(0, 332, m_recent->width(), height() - 332 - 50);
    const int buttonY = height() - 40;
    m_open->setGeometry(width - 220, buttonY, 100, 28);
    m_import->setGeometry(width - 110, buttonY, 100, 28);
    m_close->setGeometry(10, buttonY, 100, 28);
}

void ChooserMainView::resizeEvent(QResizeEvent *)
{
    layoutViews();
}

QPalette ChooserMainView::companionPalette()
{
    QPalette palette;
    const QColor window(46, 50, 62);
    const QColor field(30, 33, 42);
    const QColor text(232, 234, 240);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, field);
        palette.setColor(group, QPalette::AlternateBase, window);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::Button, QColor(64, 70, 86));
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::ToolTipBase, field);
        palette.setColor(group, QPalette::ToolTipText, text);
        palette.setColor(group, QPalette::PlaceholderText, QColor(150, 156, 170));
        palette.setColor(group, QPalette::Highlight, QColor(60, 120, 216));
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::Link, QColor(150, 196, 255));
        palette.setColor(group, QPalette::Light, QColor(84, 90, 106));
        palette.setColor(group, QPalette::Midlight, QColor(72, 78, 94));
        palette.setColor(group, QPalette::Mid, QColor(40, 44, 54));
        palette.setColor(group, QPalette::Dark, QColor(24, 26, 32));
        palette.setColor(group, QPalette::Shadow, QColor(10, 10, 12));
    }
    palette.setColor(QPalette::Disabled, QPalette::Window, window);
    palette.setColor(QPalette::Disabled, QPalette::Base, field);
    palette.setColor(QPalette::Disabled, QPalette::Button, QColor(56, 60, 72));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, QColor(130, 134, 146));
    return palette;
}

void ChooserMainView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ApplicationPaletteChange) {
        update();
        appearanceChanged();
    }
    QWidget::changeEvent(event);
}

void ChooserMainView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, dark ? QColor(28, 28, 32) : QColor(58, 64, 78));
    gradient.setColorAt(1, dark ? QColor(12, 12, 14) : QColor(32, 36, 46));
    painter.fillRect(rect(), gradient);
}

void ChooserMainView::closeEvent(QCloseEvent *event)
{
    event->ignore();
    closeRequested();
}
