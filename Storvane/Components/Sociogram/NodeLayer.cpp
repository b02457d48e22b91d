/*
 * Draws one sociogram node with its label and picture, and feeds the node's laid-out size back to
 * the model. The constructor makes the avatar layer and then runs updateFrom(), which reads the
 * node, picks colours and picture, replaces the label and lays everything out by the size factor.
 * That layout also fixes the disc area, on which centerOfDraggedLine(), targetDiscContains() and
 * draw() rely. Rectangles inside the node are kept at the reference zoom: zoom() just sets a
 * transform, so the methods that answer in the superlayer's coordinates have to scale the disc
 * themselves.
 */
#include "Components/Sociogram/NodeLayer.h"

#include "Components/Sociogram/SociogramImages.h"
#include "EditorView/Popups/PopupImages.h"
#include "Kit/ViewExtensions/ViewExtensions.h"

#include "Model/Charakter.h"
#include "Model/SociogramNode.h"
#include "Services/ColorExtensions.h"
#include "Services/ImageAdapter.h"
#include "Text/Font.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

// ---- KTextLayer

QFont KTextLayer::font() const
{
    return Font::systemFont(fontSize.value_or(defaultFontSize)).toQFont();
}

qreal KTextLayer::preferredWidth() const
{
    return QFontMetricsF(font()).horizontalAdvance(string.value_or(QString()));
}

QString KTextLayer::shownText() const
{
    // Measured in the font preferredWidth() uses. labelWidthFor() adds 2 points to that width, so
    // a node's text is cut when the 250 limit holds the label back.
    return QFontMetricsF(font()).elidedText(string.value_or(QString()), Qt::ElideRight, bounds().width());
}

void KTextLayer::draw(QPainter &painter) const
{
    const QString shown = shownText();
    if (shown.isEmpty())
        return;
    const QRectF box = bounds();
    const qreal size = fontSize.value_or(defaultFontSize);
    const QColor color = foregroundColor.value_or(FixedColors::red());
    // Laid out as the width was measured, in points, whatever the painter's device.
    QTextLayout layout(shown, font());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Takes the whole text into this one line whatever its width, as it has already been cut to
    // fit.
    line.setNumColumns(int(shown.size()));
    layout.endLayout();
    drawUpright(painter, box, [&] {
        painter.setRenderHint(QPainter::TextAntialiasing);
        // A colour that is set but invalid draws black; an unset one has become red above.
        painter.setPen(color.isValid() ? color : QColor(Qt::black));
        // The baseline lies size / 2.4 below the middle, so that the text looks centred in its box.
        const qreal baseline = box.top() + box.height() * 0.5 + size / 2.4;
        // QTextLine draws from the top of the line, so the ascent is taken off the baseline: with
        // a baseline at 20 and an ascent of 9 the line starts at 11.
        line.draw(&painter, QPointF(box.left(), baseline - line.ascent()));
    });
}

void KTextLayer::copyOwnState(KTextLayer &copy) const
{
    copy.string = string;
    copy.fontSize = fontSize;
    // A copy is for pictures of the whole sociogram, which show every label alike.
    copy.foregroundColor = QColor(Qt::black);
    copy.setBorderColor(QColor(Qt::transparent));
    copy.setShadowColor(QColor(Qt::transparent));
    copy.setShadowRadius(0);
}

// ---- NodeLayer

namespace {

// A zoom of 3 becomes 6 and one of 100 becomes 60. NaN needs the check of its own, because
// std::clamp would hand it back unchanged.
qreal nodeLayerClampedZoom(qreal zoom)
{
    if (!std::isfinite(zoom))
        return sociogramReferenceZoom;
    return std::clamp(zoom, sociogramMinimumZoom, sociogramMaximumZoom);
}

} // namespace

NodeLayer::NodeLayer() = default;

NodeLayer::NodeLayer(SociogramNode &node, qreal zoom, const QString &text, const std::optional<QImage> &image,
                     qreal parentViewContentsScale, qint64 size)
    : m_node(&node)
    , m_ideaZoom(nodeLayerClampedZoom(zoom))
    , m_size(size)
{
    // Made before updateFrom() runs, which returns at once while there is no avatar layer.
    auto avatar = std::make_unique<Layer>();
    avatar->setContentsScale(2 * parentViewContentsScale);
    t([&] { avatar->setFrame(QRectF(5, 5, 25, 25)); });
    avatar->setZPosition(sociogramNodeAvatarZPosition);
    // The plain pointer is taken before ownership moves on, either into the layer tree or into
    // m_unshownAvatar, so updateFrom() can treat both kinds of node alike.
    m_avatarLayer = avatar.get();
    if (node.charakter())
        addSublayer(std::move(avatar));
    else
        m_unshownAvatar = std::move(avatar);

    t([&] { updateFrom(node, parentViewContentsScale, image); });
    m_text = text;
    m_targetDiscImage = SociogramImages::nodeRelationDisc();
    unselectedShadow(node.charakter() != nullptr);
    setZPosition(sociogramNodeZPosition);
    if (m_label)
        m_label->setZPosition(sociogramNodeLabelZPosition);
}

qreal NodeLayer::sizeFactor(qint64 size)
{
    // Sizes 0, 1 and 2 give 0.8, 1.0 and 1.2; a size of 7 counts as 1 and gives 1.0.
    if (size < 0 || size > 2)
        size = 1;
    return 0.8 + 0.2 * qreal(size);
}

qreal NodeLayer::labelWidthFor(qreal preferredWidth)
{
    // A text 30 wide gets the least width of 60, one of 100 gets 102, and one of 400 is held at
    // 250.
    return std::clamp(preferredWidth + 2, 60.0, 250.0);
}

void NodeLayer::setShowArrowSource(bool show)
{
    if (m_showArrowSource == show)
        return;
    m_showArrowSource = show;
    setNeedsDisplay();
}

// The avatar layer is kept and gets new contents and a new frame, while the label is made anew
// each time, since its width decides the width of the whole node.
void NodeLayer::updateFrom(SociogramNode &node, qreal parentViewContentsScale, const std::optional<QImage> &image)
{
    if (!m_node || !m_avatarLayer)
        return;
    const Charakter *charakter = node.charakter();
    if (charakter)
        m_text = charakter->fullname();
    else
        m_text = node.label().isEmpty() ? QStringLiteral("-") : node.label();
    m_size = node.size();
    const qreal f = sizeFactor(m_size);

    setBackgroundColor(color(int(node.backgroundColor()), CGColorSet::pastelColors));
    setBorderColor(color(int(node.borderColor()), CGColorSet::backgroundColors));
    setBorderWidth(1);

    const QColor border = *borderColor();
    if (image && !image->isNull())
        m_cgImage = ViewExtensions::rounded(*image, border, std::nullopt, 1);
    else
        m_cgImage = ImageAdapter::tinted(PopupImages::iconSmallCharacter(), border);
    m_avatarLayer->setContents(m_cgImage.value_or(QImage()));
    setNeedsDisplay();

    auto label = std::make_unique<KTextLayer>();
    label->foregroundColor = color(int(node.textColor()), CGColorSet::textColors);
    label->fontSize = 11 * f;
    label->string = m_text;
    label->setContentsScale(2 * parentViewContentsScale);
    label->setZPosition(sociogramNodeLabelZPosition);
    // Measured after font size and text are set, because preferredWidth() reads both.
    const qreal w = labelWidthFor(label->preferredWidth());
    if (m_label)
        m_label->removeFromSuperlayer();
    m_label = static_cast<KTextLayer *>(addSublayer(std::move(label)));
    m_label->setNeedsDisplay();

    // Whole-point edges around the frame; an edge within a rounding error of a whole point stays there
    // (40 × 1.2 is a hair above 48 in binary, which must not widen the label by a point).
    const auto integral = [](const QRectF &rect) {
        constexpr qreal slack = 1e-9;
        return QRectF(QPointF(std::floor(rect.left() + slack), std::floor(rect.top() + slack)),
                      QPointF(std::ceil(rect.right() - slack), std::ceil(rect.bottom() - slack)));
    };
    // With a label 100 wide at standard size the node is 180 by 30, and the disc spans 155 to 175,
    // which leaves 5 points at the right. Created at zoom 30, such a node is 6 by 1 in model
    // units.
    const qreal width = w + 80 * f;
    const qreal height = 30 * f;
    m_label->setFrame(integral(QRectF(40 * f, f <= 1 ? 5 : 7, w, 20 * f)));
    m_avatarLayer->setFrame(integral(QRectF(2, 2 * f, 26 * f, 26 * f)));
    m_targetDiscArea = QRectF(width - 25 * f, 5 * f, 20 * f, 20 * f);
    setBounds(QRectF(0, 0, width, height));

    // The zoom is kept positive at creation, so the model sizes are always finite.
    node.transientWidth = width / *m_ideaZoom;
    // The check for a node at the top guards this dereference too: the constructor that sets
    // m_node also sets m_ideaZoom.
    node.transientHeight = height / *m_ideaZoom;
}

QPointF NodeLayer::centerOfDraggedLine(qreal z) const
{
    const QRectF disc = m_targetDiscArea.value_or(QRectF());
    const QRectF box = frame();
    // For a disc at x 155, 20 wide, and z 2 the line starts 155 × 2 + 20 = 330 right of the
    // frame's left edge. Without a disc area it starts at the frame's top left corner.
    return {box.left() + disc.left() * z + disc.width() * z / 2, box.top() + disc.top() * z + disc.height() * z / 2};
}

void NodeLayer::centerAt(const Vector &vector, qreal scale)
{
    if (!std::isfinite(vector.x) || !std::isfinite(vector.y))
        return;
    // Cut towards zero: (10.7, -3.2) becomes (10, -3).
    const QPointF point = scale == 2 ? vector.point() : QPointF(std::trunc(vector.x), std::trunc(vector.y));
    if (doAnimation)
        setPosition(point);
    else
        move(point);
}

bool NodeLayer::targetDiscContains(const QPointF &point, qreal zoom) const
{
    if (!m_targetDiscArea)
        return false;
    // The position is the node's centre, so the scaled disc is moved by it and back by half the
    // scaled size. A node 180 by 30 at (200, 100) and zoom 60 has s 2: its disc at 155 to 175 is
    // hit from 330 to 370 across.
    const qreal s = zoom / sociogramReferenceZoom;
    const QRectF disc = *m_targetDiscArea;
    const QRectF shown = QRectF(disc.left() * s, disc.top() * s, disc.width() * s, disc.height() * s)
                             .translated(position())
                             .translated(-bounds().width() * s / 2, -bounds().height() * s / 2);
    return shown.contains(point);
}

void NodeLayer::zoom(qreal to)
{
    const qreal s = to / sociogramReferenceZoom;
    // At zoom 60 the factor is 2. The inner layout and the node's transient size stay as
    // updateFrom() left them.
    t([&] { setAffineTransform(QTransform::fromScale(s, s)); });
}

void NodeLayer::draw(QPainter &painter) const
{
    if (!m_showArrowSource || !m_targetDiscImage || !m_targetDiscArea)
        return;
    const QRectF disc = *m_targetDiscArea;
    drawUpright(painter, disc, [&] {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(disc, *m_targetDiscImage);
    });
}

