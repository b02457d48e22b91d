#pragma once

#include <QList>

class BoundTextField;
class GrowableScrollView;
class QComboBox;
class QVBoxLayout;
class SVImageView;
class QSplitter;
class QWidget;

// The frame the list panes of the inspector share: a vertical split with the list area on top and the
// details area below, the details' controls in one row above the growing text, and the colour pop-up
// of the notes. Widgets only; the panes bind them.
namespace InspectorPaneLayout {

// Inner margin of the details area, in points.
inline constexpr int detailsMargin = 10;

struct SplitParts
{
    QWidget *root;       // the pane's view; the split fills it
    QSplitter *splitView;
    QWidget *listArea;   // the split's first area
    QWidget *details;    // the split's second area
};

SplitParts makeSplit();
// The details of a character, prop or location: the square picture well and the name in one row, the
// growing description below them. The controls are named prefix + "Image" and prefix + "Name"; the
// layout, with the details' margins, takes the pane's further controls.
struct PictureDetails
{
    SVImageView *picture;
    BoundTextField *name;
    GrowableScrollView *description;
    QVBoxLayout *layout;
};
inline constexpr int pictureSide = 64;
PictureDetails makePictureDetails(QWidget &details, const QString &namePrefix);
// The controls in one row, then the text area below them.
void layOutDetails(QWidget &details, const QList<QWidget *> &row, QWidget &textArea);
// One item per colour name, in order, each with a filled circle of radius 7 in the text palette's colour
// of the same index.
void fillColorPopUp(QComboBox &popUp);
// Shows or hides every control of the details area.
void showDetails(QWidget &details, bool shown);

} // namespace InspectorPaneLayout
