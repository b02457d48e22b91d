/*
 * Places, shows and pulses the two squares around a selected card. The constructor adds both to
 * the board's layer at opacity 0 and prepares a looping animation for each; refresh() then either
 * positions and shows a handle or hides it. The layers pass to the board's layer and are kept here
 * as raw pointers, while the animations belong to ResizeHandles and write to the dots as long as
 * they run.
 */
#include "Components/IdeaCards/Misc/ResizeHandles.h"

#include <QVariantAnimation>

namespace {

// One pass from full to half opacity takes a quarter second at normal speed; the pulse runs at half
// speed, and back again.
constexpr int resizeHandlePulseMs = 2 * 500;

void resizeHandleLook(Layer &layer, const QColor &colour, qreal radius)
{
    layer.setBackgroundColor(colour);
    layer.setMaskedCorners(Layer::allCorners);
    layer.setCornerRadius(radius);
    layer.setBorderWidth(0);
    layer.setShadowRadius(0);
    layer.setShadowOpacity(0);
}

} // namespace

QRectF handleRect(int i, const IdeaComponent &card)
{
    const std::vector<Handle> handles = card.handle();
    // A card may offer fewer handles than asked for; the empty rectangle contains no point, so no
    // press can hit it.
    if (i < 0 || size_t(i) >= handles.size())
        return {};
    const QRectF frame = card.frame();
    const QPointF h = handles[size_t(i)].offset;
    // The offset counts in card sizes from the centre, and the gap is scaled by it too. With two
    // handles, a card 100 wide centred at x 50 and an offset of 0.5 give 50 + 50 + 10.5 = 110.5,
    // so the square spans 105.5 to 115.5.
    const qreal k = handles.size() >= 2 ? 21 : 12;
    const QPointF centre(frame.center().x() + frame.width() * h.x() + k * h.x(),
                         frame.center().y() + frame.height() * h.y() + 12 * h.y());
    const qreal half = ResizeHandle::side / 2;
    return {centre.x() - half, centre.y() - half, ResizeHandle::side, ResizeHandle::side};
}

ResizeHandle::ResizeHandle()
    : layer(std::make_unique<ResizeLayer>())
{
    Layer::t([&] {
        resizeHandleLook(*layer, QColor::fromRgbF(0.38, 0.38, 0.38), 5);
        auto inner = std::make_unique<ResizeLayer>();
        resizeHandleLook(*inner, Qt::white, 2.5);
        inner->setFrame(QRectF(2.5, 2.5, 5, 5));
        layer2 = static_cast<ResizeLayer *>(layer->addSublayer(std::move(inner)));
    });
}

ResizeHandles::ResizeHandles(Layer &boardLayer)
{
    for (int i = 0; i < handleCount; ++i) {
        ResizeHandle handle;
        // Taken before the layer is moved to the board below, which leaves handle.layer empty; the
        // dot lives on as a sublayer of the moved layer.
        m_dots[size_t(i)] = handle.layer2;
        Layer::t([&] {
            handle.layer->setZPosition(handleZ);
            handle.layer->setOpacity(0);
        });
        m_layers[size_t(i)] = static_cast<ResizeLayer *>(boardLayer.addSublayer(std::move(handle.layer)));

        auto pulse = std::make_unique<QVariantAnimation>();
        pulse->setStartValue(1.0);
        pulse->setKeyValueAt(0.5, 0.5);
        pulse->setEndValue(1.0);
        pulse->setDuration(resizeHandlePulseMs);
        pulse->setLoopCount(-1);
        ResizeLayer *dot = m_dots[size_t(i)];
        QObject::connect(pulse.get(), &QVariantAnimation::valueChanged, pulse.get(), [dot](const QVariant &value) {
            Layer::t([&] { dot->setOpacity(value.toReal()); });
        });
        m_pulses[size_t(i)] = std::move(pulse);
    }
}

ResizeHandles::~ResizeHandles() = default;

void ResizeHandles::hide(int i)
{
    Layer::t([&] { m_layers[size_t(i)]->setOpacity(0); });
    // Stopping leaves the dot at its last opacity; the next start() runs the pulse from full
    // opacity again.
    m_pulses[size_t(i)]->stop();
}

void ResizeHandles::refresh(const std::vector<const IdeaComponent *> &selected)
{
    const IdeaComponent *card = selected.size() == 1 ? selected.front() : nullptr;
    const std::vector<Handle> handles = card ? card->handle() : std::vector<Handle>();
    for (int i = 0; i < handleCount; ++i) {
        if (size_t(i) >= handles.size()) {
            hide(i);
            continue;
        }
        Layer::t([&] {
            m_layers[size_t(i)]->setFrame(handleRect(i, *card));
            m_layers[size_t(i)]->setOpacity(1);
        });
        // Every press and drag step refreshes the handles; a running pulse goes on undisturbed.
        if (m_pulses[size_t(i)]->state() != QAbstractAnimation::Running)
            m_pulses[size_t(i)]->start();
    }
}
