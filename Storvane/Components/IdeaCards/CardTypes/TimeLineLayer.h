#pragma once

#include "Components/IdeaCards/Misc/IdeaComponent.h"

#include <QStringList>

#include <vector>

class TextLayer;

// A timeline card: a horizontal axis with evenly spaced labelled ticks (percentages, months, years or
// the author's own labels), after an optional boxed title at its left end. Laid out in internal units,
// y up, from the bottom left; every refresh rebuilds the ticks and labels.
class TimeLineLayer : public IdeaComponent
{
public:
    // How much lower than the card the parts of a timeline stack.
    struct TimeLineZ
    {
        static constexpr qreal axis = 1;
        static constexpr qreal titleBox = 9;
        static constexpr qreal titleText = 10;
    };
    static constexpr qreal minimalWidth = 440;
    static constexpr qreal minimalHeight = 45;
    static constexpr qreal labelFontSize = 11;
    static constexpr qreal titleFontSize = 16;

    TimeLineLayer(IdeaViewProtocol *ideaView, Card *card, qreal parentViewContentsScale, qint64 size);
    ~TimeLineLayer() override;

    Layer &hlin() const { return *m_hlin; }
    Layer &titleBackground() const { return *m_titleBackground; }
    TextLayer &title() const { return *m_title; }
    const std::vector<TextLayer *> &labels() const { return m_labels; }
    const std::vector<Layer *> &tics() const { return m_tics; }

    // Where the axis starts: 20 without a title, the title box's width + 40 with one.
    qreal leftTitleMargin() const;
    // The frame of label i centred on x, no wider than its share of the axis (half the way to each
    // neighbour), the first and the last kept within 10 units of the axis ends; also sets the label's
    // truncation, so that a shortened label ends in an ellipsis.
    QRectF gframe(int forLabel, qreal x, qreal totalWidth, TextLayer &label) const;

    void refresh(qreal parentViewContentsScale, std::optional<QSizeF> forceSize = std::nullopt,
                 const AttributedString *parentString = nullptr) override;
    // Never below 100 × 45.
    void setSize(qreal width, qreal height) override;
    // Timelines are resized in width only, from either side.
    std::vector<Handle> handle() const override;
    // 440 internal units wide; 45 host pixels high, whatever the zoom.
    QSizeF minimalSize() const override;
    void setZPositionForSelfAndChildren(qreal zPosition) override;
    // Bottom, top and 20 below the bottom; left and right, then one vertical line per tick at the
    // card's stored place. No centre lines.
    void addSnapLinesMoving(bool dynamic, SnapLineSink &container,
                            const std::vector<IdeaComponent *> &otherCards) const override;

    // The width of a label's text as the label frames measure it.
    static qreal labelTextWidth(const QString &text);

private:
    QStringList labelTexts(qreal innerWidth) const;

    Layer *m_hlin = nullptr;
    Layer *m_titleBackground = nullptr;
    TextLayer *m_title = nullptr;
    std::vector<TextLayer *> m_labels;
    std::vector<Layer *> m_tics;
};
