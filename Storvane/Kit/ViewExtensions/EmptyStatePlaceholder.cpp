/*
 * Covers a view that has nothing to show with a centred text, an optional picture and an optional
 * button. toggle() first removes old placeholders, then, if asked, creates a new one, lets
 * PlaceholderBuilder fill it with its parts and installs it as an event filter on its parent. From
 * then on a resize of the parent reaches eventFilter(), which adapts the placeholder's size and
 * runs layoutParts() again. The parts are children of the placeholder, which is itself a child of
 * the covered view's parent or, in a splitter, of the covered view, so Qt's ownership frees them
 * together.
 */
#include "Kit/ViewExtensions/EmptyStatePlaceholder.h"

#include "Kit/Controls/SVButton.h"

#include "Services/Constants.h"
#include "Services/NamedColors.h"

#include <QEvent>
#include <QResizeEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QSplitter>
#include <QPixmap>
#include <QTextDocument>

#include <cmath>

namespace {

constexpr qreal imageRaise = 50;       // the picture's centre above the parent's centre
constexpr qreal textBelowImage = 50;   // from the picture's bottom to the text's top
constexpr qreal textRaiseForAction = 21;
constexpr qreal buttonBelowText = 18;

// Both texts are escaped before they go in, so markup in them shows as plain characters. Newlines
// become break tags last, because escaping after that would show the tags themselves.
QString placeholderHtml(const QString &title, const QString &explanation)
{
    const QFont explanationFont = defaultFont();
    return QStringLiteral("<div align=\"center\"><span style=\"font-family:'%1'; font-size:13pt; "
                          "font-weight:bold;\">%2</span><br><br><span style=\"font-family:'%1'; "
                          "font-size:%3pt;\">%4</span></div>")
        .arg(explanationFont.family(), title.toHtmlEscaped())
        .arg(explanationFont.pointSizeF())
        .arg(explanation.toHtmlEscaped())
        .replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

// The size the text needs when it may be at most `width` wide; its height is left open.
QSizeF textSize(const QString &html, qreal width)
{
    QTextDocument document;
    // A QTextDocument has a margin by default, while the label that shows the text has none;
    // without this the measured size would not match the label.
    document.setDocumentMargin(0);
    document.setDefaultFont(defaultFont());
    document.setHtml(html);
    document.setTextWidth(width);
    // Rounded up so that no part of a letter or line is cut off. With a limit of 300, an ideal
    // width of 212.4 gives 213; a longer text stays at 300 and wraps.
    return {std::ceil(std::min(width, document.idealWidth())), std::ceil(document.size().height())};
}

} // namespace

struct PlaceholderBuilder
{
    // Has to run before layoutParts(), which does nothing while m_text is null.
    static void build(NothingToSeeHereView *placeholder, const PlaceholderRequest &request)
    {
        const QString html = placeholderHtml(request.title, request.explanation);
        auto *text = new QLabel(placeholder);
        text->setTextFormat(Qt::RichText);
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        text->setFont(defaultFont());
        text->setContentsMargins(0, 0, 0, 0);
        text->setMargin(0);
        text->setTextInteractionFlags(Qt::NoTextInteraction);
        QPalette palette = text->palette();
        palette.setColor(QPalette::WindowText, Qt::gray);
        text->setPalette(palette);
        text->setText(html);
        text->setFixedSize(textSize(html, request.width).toSize());
        placeholder->m_text = text;

        if (request.image && !request.image->isNull()) {
            auto *image = new QLabel(placeholder);
            image->setPixmap(QPixmap::fromImage(*request.image));
            image->setFixedSize(request.image->size());
            placeholder->m_image = image;
        }

        // An empty std::function counts as no action, so a label alone makes no button.
        if (request.action) {
            const QString label = request.actionLabel.value_or(QStringLiteral("You forgot the action label"));
            SVButton::Options options;
            options.label = label;
            options.labelSize = 11;
            options.buttonLook = true;
            options.bold = false;
            options.templateImage = true;
            // The closure keeps its own copy of the action, because the request is only borrowed
            // for this call while the button lives on.
            auto action = request.action;
            auto *button = new SVButton(options, placeholder);
            button->mainAction = [action, button] { action(button); };
            QFont measured = button->font();
            measured.setPointSizeF(14);
            const QFontMetricsF metrics(measured);
            const QString measuredText = request.actionLabel.value_or(QString());
            // The width is the label's advance at 14 points plus 10, rounded up: 80.3 gives 91.
            button->setFixedSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(measuredText) + 10)),
                                 static_cast<int>(std::ceil(metrics.height())));
            placeholder->m_button = button;
            // The raise applies only without a picture; with one, the text's place follows from
            // the picture's bottom edge.
            placeholder->m_textRaisedForAction = placeholder->m_image == nullptr;
        }
    }
};

NothingToSeeHereView::NothingToSeeHereView(bool drawLineOnTop, const QColor &bgColor)
    : m_drawLineOnTop(drawLineOnTop)
    , m_bgColor(bgColor)
{
}

void NothingToSeeHereView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The whole area gets the line colour first; the background then starts one pixel lower, which
    // leaves the top row visible as the line. Without a line it covers everything.
    painter.fillRect(rect(), namedColorSeparatorLine().current());
    painter.fillRect(m_drawLineOnTop ? rect().adjusted(0, 1, 0, 0) : rect(), m_bgColor);
}

bool NothingToSeeHereView::eventFilter(QObject *watched, QEvent *event)
{
    // Flexible width and height: the placeholder grows and shrinks with the covered view's parent.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        const auto *resize = static_cast<QResizeEvent *>(event);
        const QSize delta = resize->size() - resize->oldSize();
        // The first resize event of a widget carries an invalid old size, from which no difference
        // can be taken. Otherwise the placeholder changes by the same amount: a parent going from
        // 400×300 to 500×280 adds 100 and −20.
        if (resize->oldSize().isValid())
            this->resize(size() + delta);
        layoutParts();
    }
    // The event is passed on, not consumed, so the parent still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

// The parent's centre is shifted by the placeholder's position: in a 600×400 parent, a placeholder
// at (0, 40) has its centre at (300, 160).
void NothingToSeeHereView::layoutParts()
{
    const QWidget *parent = parentWidget();
    if (parent == nullptr || m_text == nullptr)
        return;
    // Every part is placed relative to the parent's centre, in the placeholder's coordinates.
    const QPointF centre = QPointF(parent->width() / 2.0, parent->height() / 2.0) - QPointF(pos());
    const QSizeF textSize = m_text->size();
    qreal textTop;
    if (m_image != nullptr) {
        const QSizeF imageSize = m_image->size();
        // With that centre, a picture 64 high starts at 160 − 50 − 32 = 78 and the text at 78 + 64
        // + 50 = 192.
        const qreal imageTop = centre.y() - imageRaise - imageSize.height() / 2;
        m_image->move(qRound(centre.x() - imageSize.width() / 2), qRound(imageTop));
        textTop = imageTop + imageSize.height() + textBelowImage;
    } else {
        const qreal raise = m_textRaisedForAction ? textRaiseForAction : 0;
        // Without a picture, a text 60 high above a button starts at 160 − 21 − 30 = 109, and the
        // button at 109 + 60 + 18 = 187.
        textTop = centre.y() - raise - textSize.height() / 2;
    }
    m_text->move(qRound(centre.x() - textSize.width() / 2), qRound(textTop));
    if (m_button != nullptr) {
        const QSizeF buttonSize = m_button->size();
        m_button->move(qRound(centre.x() - buttonSize.width() / 2),
                       qRound(textTop + textSize.height() + buttonBelowText));
    }
}

NothingToSeeHereViewEV::NothingToSeeHereViewEV(bool drawLineOnTop)
    : NothingToSeeHereView(drawLineOnTop, QColor())
{
    // The material background stands in for the platform's visual effect.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
}

// Keeps the base class from filling its line and colour over the background that Qt has already
// painted from the palette; the colour passed to the base is invalid and stays unused.
void NothingToSeeHereViewEV::paintEvent(QPaintEvent *)
{
}

namespace EmptyState {

void remove(QWidget *fromView)
{
    if (fromView == nullptr)
        return;
    const auto found = fromView->findChildren<NothingToSeeHereView *>();
    for (NothingToSeeHereView *placeholder : found) {
        // Taking the parent away hides the placeholder at once and stops its event filter from
        // matching. Deletion waits for the event loop, so the placeholder's own button may trigger
        // the removal while its click is still being handled.
        placeholder->setParent(nullptr);
        placeholder->deleteLater();
    }
    // findChildren() does not include the object it is called on, so a view that is itself a
    // placeholder is handled here.
    if (auto *self = qobject_cast<NothingToSeeHereView *>(fromView)) {
        self->setParent(nullptr);
        self->deleteLater();
    }
}

NothingToSeeHereView *toggle(const PlaceholderRequest &request)
{
    if (request.cover == nullptr || request.cover->parentWidget() == nullptr)
        return nullptr;
    QWidget *superview = request.cover->parentWidget();
    // A splitter makes every child widget a pane of its own: a view that is one of its panes is covered
    // from within.
    const bool inSplitter = qobject_cast<QSplitter *>(superview) != nullptr;
    if (inSplitter)
        superview = request.cover;
    // Runs before hideIf is tested, so a request with hideIf false only clears. Without a root,
    // the search in a splitter starts at the cover itself and leaves the other panes alone.
    remove(request.root != nullptr ? request.root : superview);
    if (!request.hideIf)
        return nullptr;

    NothingToSeeHereView *placeholder = request.effectView
        ? new NothingToSeeHereViewEV(request.drawLineOnTop)
        : new NothingToSeeHereView(request.drawLineOnTop, request.bgColor);
    placeholder->setParent(superview);
    // Inside the cover the origin is 0, 0; beside it, the cover's frame in their common parent
    // applies.
    placeholder->setGeometry(inSplitter ? request.cover->rect() : request.cover->geometry());
    PlaceholderBuilder::build(placeholder, request);
    superview->installEventFilter(placeholder);
    // Needs the parent, the geometry and the built parts, so it comes after all three.
    placeholder->layoutParts();
    placeholder->show();
    placeholder->raise();
    return placeholder;
}

} // namespace EmptyState
