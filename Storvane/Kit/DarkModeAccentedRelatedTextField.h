#pragma once

#include "Kit/ElidedLabel.h"
#include "Kit/OutlineItems.h"

#include <QPointer>
#include <QTreeView>
#include <QVariant>

// The label of an outline row whose colour follows dark mode and the row's selection: in the dark
// appearance a weakly accented label is white, and black while its row is selected (the selection
// is drawn light there). In the light appearance, or while dark mode is masked, it keeps the colour its
// owner gave it. The owner sets ov and item after making the label.
class DarkModeAccentedRelatedTextField : public ElidedLabel
{
    Q_OBJECT

public:
    DarkModeAccentedRelatedTextField(const QString &labelWithString, bool darkModeAndWeakAccented,
                                     QWidget *parent = nullptr);

    QPointer<QTreeView> ov;
    QVariant item;
    int itemRole = outlineItemRole;
    const bool weakAccented;

    // Picks the text colour for the coming paint.
    void viewWillDraw();

protected:
    void paintEvent(QPaintEvent *event) override;
};
