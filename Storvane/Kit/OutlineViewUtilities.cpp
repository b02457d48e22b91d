/*
 * Saves and restores which rows of a tree are expanded, using the rows' items as keys, and builds
 * the standard row widget from its options. Both expansion functions see only the shown rows, so
 * the order of the saved list matters on the way back. The row builder fills the view's fields and
 * child widgets first and lays them out last.
 */
#include "Kit/OutlineViewUtilities.h"

#include "Services/Constants.h"
#include "Services/DarkMode.h"
#include "Services/ImageAdapter.h"
#include "Kit/DarkModeAccentedRelatedTextField.h"
#include "Kit/DefaultOutlineItemView.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QPixmap>
#include <QTreeView>

namespace {

constexpr qreal outlineIconSide = 22;

// Shrinks, never enlarges. The smaller ratio wins, so proportions stay: 44 × 30 gives min(0.5,
// 0.73) and becomes 22 × 15.
QImage fittingIcon(const QImage &icon)
{
    if (icon.width() <= outlineIconSide && icon.height() <= outlineIconSide)
        return icon;
    return ImageAdapter::scaled(icon, std::min(outlineIconSide / icon.width(), outlineIconSide / icon.height()));
}

QLabel *iconView(const QImage &icon, bool isTemplate, const QColor &templateColor, QWidget *parent)
{
    auto *view = new QLabel(parent);
    const QImage fitted = fittingIcon(icon);
    view->setPixmap(QPixmap::fromImage(isTemplate ? ImageAdapter::tinted(fitted, templateColor) : fitted));
    // The pixmap follows the label's size if the label is resized later.
    view->setScaledContents(true);
    view->resize(fitted.size());
    return view;
}

} // namespace

QVariantList expansionSerialization(const QTreeView &outline, int itemRole)
{
    QVariantList expanded;
    for (const QModelIndex &index : visibleRows(outline)) {
        const QVariant item = index.data(itemRole);
        if (item.isValid() && outline.isExpanded(index))
            expanded.append(item);
    }
    return expanded;
}

void expansionDeserialisation(QTreeView &outline, const QVariantList &serialisation, int itemRole)
{
    // The rows are searched afresh for each item, because expanding a parent brings its children
    // into the walk; a child listed before its parent would not be found.
    for (const QVariant &item : serialisation) {
        const QModelIndex index = indexOfItem(outline, item, itemRole);
        if (index.isValid())
            outline.expand(index);
    }
}

std::unique_ptr<DefaultOutlineItemView> defaultRowView(QTreeView &outline, const DefaultRowViewOptions &options)
{
    auto view = std::make_unique<DefaultOutlineItemView>();
    view->iconsCount = int(options.icons.size());
    view->outline = &outline;

    auto *label = new DarkModeAccentedRelatedTextField(options.text, options.weakAccented, view.get());
    label->ov = &outline;
    label->item = options.item;
    label->setFont(outlineFont());
    // Settled before the icons are made, since template icons are tinted with it.
    const QColor labelColor = options.textColor.value_or(DarkMode::shared().dark() ? QColor(Qt::white) : QColor(Qt::black));
    label->setTextColor(labelColor);
    view->label = label;

    if (!options.icons.isEmpty() && !options.icons.first().isNull())
        view->iv = iconView(options.icons.first(), options.leftIconIsTemplate, labelColor, view.get());
    // The size test also guards at(1), which needs a second element.
    if (options.icons.size() == 2 && !options.icons.at(1).isNull())
        view->iv2 = iconView(options.icons.at(1), true, labelColor, view.get());

    if (options.secondText) {
        auto *badge = new ElidedLabel(*options.secondText, view.get());
        QFont font = outlineFont();
        font.setPointSizeF(10);
        badge->setFont(font);
        badge->setTextColor(Qt::white);
        view->secLabel = badge;
        view->withDot = true;
    }
    view->layout();
    return view;
}
