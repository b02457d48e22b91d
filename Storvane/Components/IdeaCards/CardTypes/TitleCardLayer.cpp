#include "Components/IdeaCards/CardTypes/TitleCardLayer.h"

#include "Components/IdeaCards/CardTypes/CardLayer.h"
#include "Kit/ViewUtilities.h"

#include "Model/Card.h"
#include "Services/ColorExtensions.h"
#include "Text/Font.h"
#include "Text/ParagraphStyle.h"
#include "Text/TextFrame.h"

#include <QPainter>
#include <QTextBoundaryFinder>

#include <vector>

namespace {

constexpr qreal titleRuleSpacing = 15;

// The first text colour of the palette; the paper stays white in the dark appearance too, where that
// colour is light, so there the title takes its dark counterpart.
QColor titleInk()
{
    const QColor ink = color(0, CGColorSet::textColors);
    return ink.lightnessF() > 0.5 ? inverted(ink) : ink;
}

AttributedString styledTitle(const QString &title)
{
    TextAttributes attributes;
    attributes.font = Font::systemFont(SimpleAttributedStringLayer::fontSize);
    ParagraphStyle centred;
    centred.alignment = TextAlignment::Center;
    attributes.paragraphStyle = centred;
    attributes.foregroundColor = titleInk();
    return AttributedString(title, attributes);
}

qreal heightAt(const QString &title, qreal width)
{
    const AttributedString text = styledTitle(title);
    return TextFrame(text, text.wholeRange(), QSizeF(width, TextFrame::unlimited)).size().height();
}

// The places between whole characters (grapheme clusters) of the first `end` units of the text.
std::vector<qsizetype> characterBoundaries(const QString &text, qsizetype end)
{
    std::vector<qsizetype> boundaries{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData(), end);
    while (finder.toNextBoundary() != -1)
        boundaries.push_back(finder.position());
    return boundaries;
}

// The text without its last `count` whole characters, keeping at least one.
QString withoutLastCharacters(const QString &text, int count)
{
    std::vector<qsizetype> boundaries = characterBoundaries(text, text.size());
    for (int i = 0; i < count && boundaries.size() > 2; ++i)
        boundaries.pop_back();
    return text.left(boundaries.back());
}

} // namespace

SimpleAttributedStringLayer::SimpleAttributedStringLayer(Card *card)
    : m_card(card)
{
}

SimpleAttributedStringLayer::Shown SimpleAttributedStringLayer::shownTitle(const QString &title, qreal width,
                                                                           qreal height)
{
    Shown shown;
    shown.height = heightAt(title, width);
    if (!(height < shown.height)) {
        shown.text = styledTitle(title);
        return shown;
    }
    // Taking off one character at a time and measuring again costs a layout per character. Whole lines
    // break the same in a prefix as in the whole title, so no prefix that reaches past the first line
    // that does not fit can fit: the longest prefix that fits is looked for before that line's end only.
    shown.shortened = true;
    const AttributedString whole = styledTitle(title);
    const TextFrame fitting(whole, whole.wholeRange(), QSizeF(width, height));
    qsizetype reach = title.size();
    const auto lines = TextFrame::measureLines(whole, whole.wholeRange(), width);
    if (lines && fitting.lineCount() < lines->lineCount())
        reach = lines->lineEnd(fitting.lineCount());
    const std::vector<qsizetype> boundaries = characterBoundaries(title, reach);
    // The prefixes' heights grow with their length: the last boundary whose prefix fits.
    qsizetype low = -1;
    qsizetype high = qsizetype(boundaries.size()) - 1;
    qreal lowHeight = 0;
    if (boundaries.back() == title.size())
        --high; // the whole title does not fit
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        const qreal measured = heightAt(title.left(boundaries[size_t(middle)]), width);
        if (measured <= height) {
            low = middle;
            lowHeight = measured;
        } else {
            high = middle - 1;
        }
    }
    QString kept = low >= 0 ? title.left(boundaries[size_t(low)]) : QString();
    if (low >= 0)
        shown.height = lowHeight;
    else
        shown.height = heightAt(QString(), width);
    kept = withoutLastCharacters(kept, 3);
    TextAttributes plain;
    MutableAttributedString text(styledTitle(kept));
    text.append(AttributedString(QStringLiteral("..."), plain));
    shown.text = text;
    return shown;
}

std::vector<QLineF> SimpleAttributedStringLayer::rules() const
{
    const QRectF box = presentedBounds();
    std::vector<QLineF> lines;
    for (qreal y = box.height(); y > 0; y -= titleRuleSpacing)
        lines.emplace_back(5, y, box.width() - 5, y);
    return lines;
}

void SimpleAttributedStringLayer::draw(QPainter &painter) const
{
    const QRectF box = presentedBounds();
    const Shown shown = shownTitle(m_card ? m_card->title() : QString(), box.width(), box.height());
    painter.save();
    std::vector<QLineF> lines = rules();
    for (QLineF &rule : lines)
        rule.translate(box.topLeft());
    drawHorizontalRules(painter, lines, QPen(QColor::fromRgbF(0.5, 0.5, 0.5, 0.2), 1));
    painter.setRenderHint(QPainter::Antialiasing);
    drawUpright(painter, box, [&] {
        painter.setPen(Qt::black);
        const TextFrame frame(shown.text, shown.text.wholeRange(), QSizeF(box.width(), shown.height));
        frame.draw(painter, QPointF(box.left(), box.top() + box.height() / 2 - shown.height / 2));
    });
    painter.restore();
}

void SimpleAttributedStringLayer::copyOwnState(SimpleAttributedStringLayer &copy) const
{
    copy.m_card = m_card;
}

TitleCardLayer::TitleCardLayer(IdeaViewProtocol *ideaView, Card *card, qreal parentViewContentsScale, qint64 size,
                               const QImage &targetImage, std::optional<qreal> forceWidth)
    : TitledCardLayer(ideaView, card, parentViewContentsScale, size, targetImage, {true, false})
{
    startRuledCard(forceWidth ? std::optional(QSizeF(*forceWidth, forcedHeight)) : std::nullopt);
    auto title = std::make_unique<SimpleAttributedStringLayer>(card);
    title->setNeedsDisplay();
    title->setContentsScale(2 * parentViewContentsScale);
    m_bodyText = static_cast<SimpleAttributedStringLayer *>(addSublayer(std::move(title)));
    setContent(*m_bodyText, ZOffset::bodyText);
    finishRuledCard(parentViewContentsScale);
}

TitleCardLayer::~TitleCardLayer() = default;

void TitleCardLayer::refresh(qreal parentViewContentsScale, std::optional<QSizeF> forceSize, const AttributedString *)
{
    const QRectF area = layOutRuledCard(forceSize, parentViewContentsScale);
    t([&] {
        m_bodyText->setFrame(area);
        m_bodyText->setNeedsDisplay();
    });
    setZPositionForSelfAndChildren(zPosition());
}
