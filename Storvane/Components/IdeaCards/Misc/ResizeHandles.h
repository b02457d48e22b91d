#pragma once

#include "Components/IdeaCards/Misc/IdeaComponent.h"

#include <QRectF>

#include <array>
#include <memory>
#include <vector>

class QVariantAnimation;

// The square, in host pixels, in which a press on handle i of the card layer starts a resize: 10 × 10
// just outside the card, further out for cards with two handles.
QRectF handleRect(int i, const IdeaComponent &card);

// The look of one resize handle: a rounded grey square (layer) with a white dot (layer2) inside.
struct ResizeHandle
{
    static constexpr qreal side = 10;

    ResizeHandle();

    std::unique_ptr<ResizeLayer> layer;
    ResizeLayer *layer2 = nullptr;
};

// The board's two resize handles: they show around the one selected card, its dot pulsing, and hide
// for none or several. The handle layers live in the board's layer, which owns them and outlives this.
// Main thread only.
class ResizeHandles
{
public:
    static constexpr qreal handleZ = 100000;
    static constexpr int handleCount = 2;

    explicit ResizeHandles(Layer &boardLayer);
    ~ResizeHandles();
    ResizeHandles(const ResizeHandles &) = delete;
    ResizeHandles &operator=(const ResizeHandles &) = delete;

    // Shows the handles of the card when `selected` holds exactly one card layer; hides them otherwise.
    void refresh(const std::vector<const IdeaComponent *> &selected);

    ResizeLayer &handleLayer(int i) const { return *m_layers[size_t(i)]; }
    ResizeLayer &dot(int i) const { return *m_dots[size_t(i)]; }
    // The pulse of a dot; it runs while its handle shows.
    const QVariantAnimation &dotAnimation(int i) const { return *m_pulses[size_t(i)]; }

private:
    void hide(int i);

    std::array<ResizeLayer *, handleCount> m_layers{};
    std::array<ResizeLayer *, handleCount> m_dots{};
    std::array<std::unique_ptr<QVariantAnimation>, handleCount> m_pulses;
};
