#include "Kit/Layers/LayerGlides.h"

#include "Kit/Layers/Layer.h"

#include "Foundation/MainQueue.h"

#include <algorithm>

namespace LayerInternal {

namespace {

// About one frame of a 60 Hz screen.
constexpr qint64 tickMs = 16;

// Ease in and out, symmetric: half the time gives half the way.
qreal eased(qreal t)
{
    return t * t * (3 - 2 * t);
}

Glides::Value between(const Glides::Value &from, const Glides::Value &to, qreal f)
{
    if (const auto *a = std::get_if<QPointF>(&from))
        return *a + (std::get<QPointF>(to) - *a) * f;
    if (const auto *a = std::get_if<QRectF>(&from)) {
        const QRectF &b = std::get<QRectF>(to);
        return QRectF(a->x() + (b.x() - a->x()) * f, a->y() + (b.y() - a->y()) * f,
                      a->width() + (b.width() - a->width()) * f, a->height() + (b.height() - a->height()) * f);
    }
    const qreal a = std::get<qreal>(from);
    return a + (std::get<qreal>(to) - a) * f;
}

} // namespace

Glides &Glides::shared()
{
    static Glides glides;
    return glides;
}

void Glides::start(Layer &layer, Key key, const Value &from, const Value &to)
{
    Entry &entry = m_entries[&layer];
    const Glide glide{from, to, MainQueue::shared().nowMs()};
    switch (key) {
    case Key::position: entry.position = glide; break;
    case Key::bounds: entry.bounds = glide; break;
    case Key::opacity: entry.opacity = glide; break;
    }
    scheduleTick();
}

void Glides::stop(Layer &layer, Key key)
{
    auto found = m_entries.find(&layer);
    if (found == m_entries.end())
        return;
    switch (key) {
    case Key::position: found->position.reset(); break;
    case Key::bounds: found->bounds.reset(); break;
    case Key::opacity: found->opacity.reset(); break;
    }
    if (found->empty())
        m_entries.erase(found);
}

void Glides::forget(Layer &layer)
{
    m_entries.remove(&layer);
}

bool Glides::isGliding(const Layer &layer) const
{
    return m_entries.contains(const_cast<Layer *>(&layer));
}

void Glides::scheduleTick()
{
    // A test driver drops its pending tasks when it ends, so a tick believed pending may be gone:
    // post anew rather than trust it.
    if (m_tick != 0)
        MainQueue::shared().cancel(m_tick);
    m_tick = MainQueue::shared().postAfter(tickMs, [this] { tick(); });
}

void Glides::tick()
{
    m_tick = 0;
    const qint64 now = MainQueue::shared().nowMs();
    // Showing a value may start or stop glides (a subclass reacting to its bounds): step over a copy
    // of the keys.
    const QList<Layer *> layers = m_entries.keys();
    for (Layer *layer : layers) {
        auto found = m_entries.find(layer);
        if (found == m_entries.end())
            continue;
        const auto step = [now](std::optional<Glide> &glide) -> std::optional<Value> {
            if (!glide)
                return std::nullopt;
            const qreal t = std::clamp(qreal(now - glide->startMs) / Layer::glideMs, 0.0, 1.0);
            const Value value = t >= 1 ? glide->to : between(glide->from, glide->to, eased(t));
            if (t >= 1)
                glide.reset();
            return value;
        };
        const std::optional<Value> position = step(found->position);
        const std::optional<Value> bounds = step(found->bounds);
        const std::optional<Value> opacity = step(found->opacity);
        if (found->empty())
            m_entries.erase(found);
        if (bounds)
            layer->showBounds(std::get<QRectF>(*bounds));
        if (position)
            layer->showPosition(std::get<QPointF>(*position));
        if (opacity)
            layer->showOpacity(std::get<qreal>(*opacity));
    }
    if (!m_entries.isEmpty())
        m_tick = MainQueue::shared().postAfter(tickMs, [this] { tick(); });
}

} // namespace LayerInternal
