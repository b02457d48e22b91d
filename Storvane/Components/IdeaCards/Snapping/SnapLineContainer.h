#pragma once

#include "Components/IdeaCards/Snapping/SnapLine.h"

#include <QHash>
#include <QPointF>
#include <QRectF>

#include <memory>
#include <vector>

class Layer;

// What the snap lines need of the board: its zoom and offset (view pixel = offset + internal × zoom),
// the part of the board now visible, in internal units, and the layer the guides are drawn into.
class SnapLineHost
{
public:
    virtual ~SnapLineHost() = default;

    virtual qreal infiniteViewZoom() const = 0;
    virtual QPointF offset() const = 0;
    virtual QRectF visibleBoundingBoxInInternalCandidates() const = 0;
    virtual Layer &guideLayer() = 0;
};

// The chosen pairs of a drag step: the vertical pair moves the cards sideways, the horizontal one up
// or down. A side without a pair has neither of its lines.
struct SnapCorrection
{
    const SnapLine *xdyn = nullptr;
    const SnapLine *xstat = nullptr;
    const SnapLine *ydyn = nullptr;
    const SnapLine *ystat = nullptr;
};

// The pair search of one orientation over lines sorted by coordinate (stably, in the order added).
// Every pair closer than the radius replaces the one before, so the visiting order decides: vertical
// resting lines are visited from the highest down, horizontal ones from the lowest up; moving lines
// always from the lowest up. Returns (stationary, dynamic), or two nulls.
std::pair<const SnapLine *, const SnapLine *>
chooseSnapPair(SnapKind kind, const std::vector<const SnapLine *> &stationarySorted,
               const std::vector<const SnapLine *> &dynamicSorted, qreal radius);

// The snap lines of one gesture on the board and their red dashed guides. Resting cards add their
// lines at the press; the moving cards replace theirs at every drag step (removeDynamic() first);
// calcCorrection() picks the pairs and shows their guides; reset() ends the gesture.
//
// A guide spans the part of the board visible when its line was made. The guides are owned by the
// host's guide layer, which outlives the container. Main thread only.
class SnapLineContainer : public SnapLineSink
{
public:
    // The board's pull distance, in internal units.
    static constexpr qreal boardRadius = 15;
    // Where a shown guide stacks: above every card.
    static constexpr qreal shownGuideZ = 2000000;

    explicit SnapLineContainer(SnapLineHost &host, qreal radius = boardRadius);
    ~SnapLineContainer() override;
    SnapLineContainer(const SnapLineContainer &) = delete;
    SnapLineContainer &operator=(const SnapLineContainer &) = delete;

    qreal radius = boardRadius;

    void addSnapLine(SnapKind orientation, SnapMovementKind kind, qreal coordinate);
    void addSnapLine(Orientation orientation, Kind kind, qreal coordinate) override;
    void removeDynamic();
    void reset();
    // Sorts the lines, picks the pairs and shows only their guides (a step without a pair hides all).
    SnapCorrection calcCorrection();
    // How far the caller moves the cards, in view pixels, for a correction: 0 on a side without a pair.
    QPointF pullInPixels(const SnapCorrection &correction) const;

    const std::vector<std::unique_ptr<SnapLine>> &dynVerticalSnapLines() const { return m_dynVertical; }
    const std::vector<std::unique_ptr<SnapLine>> &dynHorizontalSnapLines() const { return m_dynHorizontal; }
    const std::vector<std::unique_ptr<SnapLine>> &staVerticalSnapLines() const { return m_staVertical; }
    const std::vector<std::unique_ptr<SnapLine>> &staHorizontalSnapLines() const { return m_staHorizontal; }
    // The guide of a resting line; null for a moving line or one of an ended gesture.
    Layer *guideOf(const SnapLine *line) const { return m_snapLine2Layer.value(line); }
    const std::vector<Layer *> &dynLayers() const { return m_dynLayers; }
    const std::vector<Layer *> &staLayers() const { return m_staLayers; }

private:
    void removeLayers(std::vector<Layer *> &layers);

    SnapLineHost &m_host;
    std::vector<std::unique_ptr<SnapLine>> m_dynVertical;
    std::vector<std::unique_ptr<SnapLine>> m_dynHorizontal;
    std::vector<std::unique_ptr<SnapLine>> m_staVertical;
    std::vector<std::unique_ptr<SnapLine>> m_staHorizontal;
    QHash<const SnapLine *, Layer *> m_snapLine2Layer;
    std::vector<Layer *> m_dynLayers;
    std::vector<Layer *> m_staLayers;
};
