/*
 * Builds the widgets of a list pane and hands them out as plain pointers that Qt's parent tree
 * owns: deleting the root, or the details widget, deletes what was put below it. makeSplit() gives
 * the empty frame, and its details area is then filled by either makePictureDetails() or
 * layOutDetails(). Each of these installs its own layout, and a widget can have only one, so they
 * are alternatives for the same details widget.
 */
#include "InspectorPaneLayout.h"

#include "WriteNotesDelegate.h"

#include "Kit/Binding/BoundTextField.h"
#include "Kit/Controls/ImageViews.h"
#include "Kit/Inspector/GrowableScrollView.h"

#include "Services/Constants.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QSplitter>
#include <QVBoxLayout>

namespace InspectorPaneLayout {

SplitParts makeSplit()
{
    SplitParts parts{};
    parts.root = new QWidget;
    auto *layout = new QVBoxLayout(parts.root);
    layout->setContentsMargins(0, 0, 0, 0);
    parts.splitView = new QSplitter(Qt::Vertical, parts.root);
    parts.splitView->setObjectName(QStringLiteral("splitView"));
    // Neither area can be dragged shut, so list and details both stay reachable.
    parts.splitView->setChildrenCollapsible(false);
    layout->addWidget(parts.splitView);
    // Made without a parent, as addWidget() below hands both areas to the split; the order of
    // those calls puts the list at index 0, which the pane's split code relies on.
    parts.listArea = new QWidget;
    parts.details = new QWidget;
    parts.details->setObjectName(QStringLiteral("pView"));
    parts.splitView->addWidget(parts.listArea);
    parts.splitView->addWidget(parts.details);
    return parts;
}

PictureDetails makePictureDetails(QWidget &details, const QString &namePrefix)
{
    PictureDetails made{};
    made.picture = new SVImageView(&details);
    made.picture->setObjectName(namePrefix + QStringLiteral("Image"));
    made.picture->setFixedSize(pictureSide, pictureSide);
    made.picture->setAlignment(Qt::AlignCenter);
    made.name = new BoundTextField(&details);
    made.name->setObjectName(namePrefix + QStringLiteral("Name"));
    made.description = new GrowableScrollView(&details);

    made.layout = new QVBoxLayout(&details);
    made.layout->setContentsMargins(detailsMargin, detailsMargin, detailsMargin, detailsMargin);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(made.picture, 0, Qt::AlignTop);
    header->addWidget(made.name, 1, Qt::AlignVCenter);
    made.layout->addLayout(header);
    made.layout->addWidget(made.description);
    return made;
}

void layOutDetails(QWidget &details, const QList<QWidget *> &row, QWidget &textArea)
{
    auto *layout = new QVBoxLayout(&details);
    layout->setContentsMargins(detailsMargin, detailsMargin, detailsMargin, detailsMargin);
    auto *controls = new QHBoxLayout;
    controls->setContentsMargins(0, 0, 0, 0);
    // The first control takes the spare width and the others keep their own. With an empty row the
    // body does not run, so front() is not called on an empty list.
    for (QWidget *widget : row)
        controls->addWidget(widget, widget == row.front() ? 1 : 0);
    layout->addLayout(controls);
    layout->addWidget(&textArea);
    // The text area grows with its text; the room below it stays empty.
    layout->addStretch(1);
}

void fillColorPopUp(QComboBox &popUp)
{
    // Emptied first, so filling again does not double the items. An item's row is also its palette
    // index.
    popUp.clear();
    const QStringList &names = colorNames();
    for (int index = 0; index < names.size(); ++index) {
        QPixmap circle(16, 16);
        circle.fill(Qt::transparent);
        QPainter painter(&circle);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(WriteNotesDelegate::paletteColor(index));
        // Centre 8 and radius 7 span 1 to 15, which leaves a pixel free on each side of the 16 for
        // the smoothed edge.
        painter.drawEllipse(QPointF(8, 8), 7, 7);
        painter.end();
        popUp.addItem(QIcon(circle), names[index]);
    }
}

void showDetails(QWidget &details, bool shown)
{
    // Direct children are enough, since deeper widgets follow their parent and keep their own
    // hidden state. The details widget itself stays visible, so the split keeps its area.
    for (QWidget *child : details.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->setVisible(shown);
}

} // namespace InspectorPaneLayout
