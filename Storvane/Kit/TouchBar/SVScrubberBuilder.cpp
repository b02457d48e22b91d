/*
 * Feeds a scrubber from a list of button descriptions and runs the action of the one picked. The
 * constructor registers the item view factory and makes this object both data source and delegate.
 * The scrubber then asks it for the count, sizes and views, and reports a pick to
 * didSelectItemAt(), with the position in the list as the index throughout.
 */
#include "Kit/TouchBar/SVScrubberBuilder.h"

#include "Kit/ViewExtensions/ViewExtensions.h"

#include "Services/ImageAdapter.h"
#include "Text/Font.h"

#include <QFontMetricsF>

#include <cmath>

namespace {

const QString itemIdentifier = QStringLiteral("scrubberItm");
constexpr qreal titlePointSize = 14;

} // namespace

SVScrubberItemView::SVScrubberItemView()
{
    button.title = QStringLiteral("?");
}

void SVScrubberItemView::click(TouchBarButton *)
{
}

SVScrubberBuilder::SVScrubberBuilder(const QString &identifier) : TouchBarItem(identifier)
{
    m_scrubber.scrubberLayout.itemSpacing = 8;
    m_scrubber.mode = Scrubber::Mode::free;
    m_scrubber.showsAdditionalContentIndicators = true;
    m_scrubber.drawsSelectionBackground = false;
    m_scrubber.delegate = this;
    m_scrubber.dataSource = this;
    // viewForItemAt() must ask under this same identifier, since makeItem() returns null for one
    // that is not registered. Its static cast also relies on this factory making that class.
    m_scrubber.registerItemView(itemIdentifier, [] { return std::make_unique<SVScrubberItemView>(); });
}

void SVScrubberBuilder::addButton(const std::optional<QString> &title, const std::optional<QImage> &icon,
                                  const std::optional<QColor> &color, std::function<void()> action)
{
    m_buttons.append({title, icon, color, std::move(action)});
}

void SVScrubberBuilder::deprecatedAddButton(const std::optional<QString> &title, const std::optional<QImage> &icon,
                                            const std::optional<QColor> &color, bool rounded,
                                            std::function<void()> action)
{
    std::optional<QImage> prepared;
    if (icon) {
        if (rounded) {
            // The ring is drawn before the size limit is applied, so the 28 × 28 includes it.
            const QImage ringed = ViewExtensions::rounded(*icon, QColor::fromRgbF(0.5f, 0.5f, 0.5f), std::nullopt, 1);
            prepared = ImageAdapter::sizedNoBiggerThan(ringed, 28, 28);
        } else {
            prepared = ImageAdapter::sizedNoBiggerThan(*icon, 24, 24);
        }
    }
    addButton(title, prepared, color, std::move(action));
}

int SVScrubberBuilder::numberOfItems(Scrubber &)
{
    return static_cast<int>(m_buttons.size());
}

ScrubberItemView *SVScrubberBuilder::viewForItemAt(Scrubber &scrubber, int index)
{
    const ScrubberButtonDescription &description = m_buttons.at(index);
    auto *view = static_cast<SVScrubberItemView *>(scrubber.makeItem(itemIdentifier));
    TouchBarButton &button = view->button;
    // The view may have served another button, so each setting is written even when the
    // description lacks it; otherwise an old title, icon or colour would stay.
    button.title = description.title.value_or(QString());
    button.image = description.icon;
    button.bezelColor = description.color;
    button.imagePosition = description.icon && description.title ? TouchBarButton::ImagePosition::imageLeft
                                                                  : TouchBarButton::ImagePosition::imageOverlaps;
    button.target = [this](TouchBarButton *sender) { yo(sender); };
    button.fontPointSize = titlePointSize;
    return view;
}

QSizeF SVScrubberBuilder::sizeForItemAt(Scrubber &, const ScrubberFlowLayout &, int index)
{
    const ScrubberButtonDescription &description = m_buttons.at(index);
    constexpr qreal height = 30;
    if (description.title) {
        // Measured at the same point size as viewForItemAt() gives the button, so that the width
        // fits the title drawn.
        const QFontMetricsF metrics(Font::systemFont(titlePointSize).toQFont());
        const qreal w = std::ceil(metrics.horizontalAdvance(*description.title));
        // A title 40.3 wide is rounded up to 41, giving 57 without an icon and 89 with one.
        return {w + (description.icon ? 48 : 16), height};
    }
    return {description.icon ? 50.0 : 0.0, height};
}

void SVScrubberBuilder::didSelectItemAt(Scrubber &scrubber, int index)
{
    m_buttons.at(index).action();
    // pick() sets selectedIndex before it calls this method, so the -1 set here is what remains
    // afterwards.
    scrubber.selectedIndex = -1;
}

void SVScrubberBuilder::yo(TouchBarButton *)
{
}
