#pragma once

#include <QHash>
#include <QPointF>
#include <QRectF>

#include <optional>
#include <variant>

class Layer;

namespace LayerInternal {

// The glides of every layer: each runs glideMs on the MainQueue clock, eased in and out, and is driven
// by one repeating task on the queue while any runs. A layer forgets its glides when it dies.
class Glides
{
public:
    using Value = std::variant<QPointF, QRectF, qreal>;
    enum class Key { position, bounds, opacity };

    static Glides &shared();

    // Starts a glide of the key from `from` to `to`; a running glide of the same key is replaced.
    void start(Layer &layer, Key key, const Value &from, const Value &to);
    // Ends the key's glide where it is (the new value is shown by the caller).
    void stop(Layer &layer, Key key);
    void forget(Layer &layer);
    bool isGliding(const Layer &layer) const;

private:
    struct Glide
    {
        Value from;
        Value to;
        qint64 startMs = 0;
    };
    struct Entry
    {
        std::optional<Glide> position;
        std::optional<Glide> bounds;
        std::optional<Glide> opacity;
        bool empty() const { return !position && !bounds && !opacity; }
    };

    void scheduleTick();
    void tick();

    QHash<Layer *, Entry> m_entries;
    quint64 m_tick = 0; // the queue's task of the next tick, 0 when none
};

} // namespace LayerInternal
