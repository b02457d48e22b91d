#pragma once

#include "PageSheetBase.h"

#include <QColor>
#include <QPointer>

#include <array>

class ColorWell;
class SetColorsButton;
class SVButton;

// The colours sheet: the document's text colour and paper colour, chosen from two colour wells or ten
// swatches. Every choice is applied at once to the window's controller, stored in the package metadata
// ("textColor", "bgColor") so that every later controller of the document starts with it, and announced
// with darkModeRelatedNotification, on which the pages and the Write pane's background redraw. Built
// from the "SetColors" interface.
class SetColors final : public PageSheetBase
{
    Q_OBJECT

public:
    SetColors(QWidget &mainWindow, EditorController &controller);
    ~SetColors() override;

    // Outlets; buttons[0] is the first swatch.
    QPointer<ColorWell> textColor;
    QPointer<ColorWell> bgColor;
    QPointer<SVButton> close;
    std::array<QPointer<SetColorsButton>, 10> buttons;

    struct Swatch
    {
        double red;
        double green;
        double blue;
        bool back;
    };
    // The swatches' colours and kinds, in the order of `buttons`.
    static const std::array<Swatch, 10> swatches;

    void show();
    // Makes the colour the paper colour (true) or the text colour (false).
    void setColor(bool isBackground, const QColor &color);
    // The wells' actions.
    void textColorSet();
    void bgColorSet();
    // Back to no colours of the document's own: black text on white paper.
    void defaults();
    // The wells show the controller's colours, black text and white paper when it has none.
    void updateControlsColor();
};
