/*
 * Lets the user set a document's text and paper colour. Wells and swatches both end in setColor(),
 * which updates the controller's appearance, the matching well and the metadata, and then posts a
 * notification. defaults() undoes this by clearing both the appearance and the metadata. show()
 * must run before a swatch can be clicked, since it gives each one its colour, its kind and its
 * link back to the sheet.
 */
#include "SetColors.h"

#include "ColorWell.h"
#include "SetColorsButton.h"

#include "Editor/EditorAppearance.h"
#include "Editor/EditorController.h"
#include "Foundation/NotificationCenter.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "Services/ColorExtensions.h"
#include "Services/Constants.h"
#include "Kit/Controls/SVButton.h"

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString setColorsInterfaceName = QStringLiteral("SetColors");
// Both setColor() and defaults() use these keys, so that what one stores the other removes.
const QString backgroundColorKey = QStringLiteral("bgColor");
const QString textColorKey = QStringLiteral("textColor");

QList<QObject *> buildSetColorsInterface(QObject *owner)
{
    const auto [sheet, panel, layout] =
        PageSheetBase::startPanel<SetColors>(owner, setColorsInterfaceName, QStringLiteral("Colors"));
    auto *grid = new QGridLayout;
    sheet->textColor = new ColorWell(panel);
    sheet->textColor->setObjectName(QStringLiteral("textColor"));
    sheet->bgColor = new ColorWell(panel);
    sheet->bgColor->setObjectName(QStringLiteral("bgColor"));
    grid->addWidget(new QLabel(QStringLiteral("Text:"), panel), 0, 0, Qt::AlignRight);
    grid->addWidget(sheet->textColor, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Paper:"), panel), 1, 0, Qt::AlignRight);
    grid->addWidget(sheet->bgColor, 1, 1);
    // The text swatches in the first row, the paper swatches in the second, each in the order of the
    // swatch table.
    int column[2] = {2, 2};
    // Each row counts its own columns from 2 on, after the caption and the well. Swatches 0 to 3
    // and 8 are text colours and fill columns 2 to 6 of row 0; swatches 4 to 7 and 9 are paper
    // colours and fill the same columns of row 1.
    for (std::size_t index = 0; index < sheet->buttons.size(); ++index) {
        auto *swatch = new SetColorsButton(panel);
        swatch->setObjectName(QStringLiteral("button%1").arg(index + 1));
        const int row = SetColors::swatches[index].back ? 1 : 0;
        grid->addWidget(swatch, row, column[row]++);
        sheet->buttons[index] = swatch;
    }
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    layout->addLayout(grid);
    auto *defaults = new QPushButton(QStringLiteral("Defaults"), panel);
    defaults->setObjectName(QStringLiteral("defaults"));
    // Without this the button could become the default while it has the focus, and Enter would
    // then reset the colours.
    defaults->setAutoDefault(false);
    sheet->close = PageSheetBase::makeButton(*panel, QStringLiteral("Close"), QStringLiteral("close"));
    sheet->close->setDefault(true);
    PageSheetBase::addButtonRow(*layout, {defaults}, {sheet->close});
    QObject::connect(defaults, &QPushButton::clicked, sheet, &SetColors::defaults);
    // The actions hold a QPointer, so one that fires after the sheet is gone does nothing.
    sheet->textColor->mainAction = [sheet = QPointer<SetColors>(sheet)] {
        if (sheet)
            sheet->textColorSet();
    };
    sheet->bgColor->mainAction = [sheet = QPointer<SetColors>(sheet)] {
        if (sheet)
            sheet->bgColorSet();
    };
    return {panel};
}

// The notification on which the pages and the Write pane take the new colours.
void announce()
{
    NotificationCenter::defaultCenter().post(darkModeRelatedNotification);
}

} // namespace

// clang-format off
const std::array<SetColors::Swatch, 10> SetColors::swatches = {{
    {0.35, 0.43, 0.46, false},
    {0.40, 0.48, 0.51, false},
    {0.51, 0.58, 0.59, false},
    {0.58, 0.63, 0.63, false},
    {0.01, 0.17, 0.21, true},
    {0.04, 0.21, 0.25, true},
    {0.93, 0.91, 0.84, true},
    {0.99, 0.96, 0.89, true},
    {0, 0, 0, false},
    {1, 1, 1, true},
}};
// clang-format on

SetColors::SetColors(QWidget &mainWindow, EditorController &controller)
    : PageSheetBase(mainWindow, controller)
{
}

SetColors::~SetColors() = default;

void SetColors::show()
{
    if (!controller())
        return;
    loadInterface(setColorsInterfaceName, buildSetColorsInterface);
    // The swatches are built bare and receive their data here. A button and its table entry share
    // an index, so both arrays must keep the same length and order.
    for (std::size_t index = 0; index < buttons.size(); ++index) {
        const Swatch &swatch = swatches[index];
        buttons[index]->color = QColor::fromRgbF(float(swatch.red), float(swatch.green), float(swatch.blue), 1);
        buttons[index]->back = swatch.back;
        buttons[index]->master = this;
    }
    close->mainAction = [this] { endSheet(); };
    updateControlsColor();
    beginSheet();
}

void SetColors::setColor(bool isBackground, const QColor &color)
{
    EditorController *controller = this->controller();
    if (!controller)
        return;
    // Converted once, so that the well, the appearance and the stored text all describe the same
    // RGB colour whatever colour model came in.
    const QColor rgb = color.toRgb();
    if (isBackground) {
        controller->appearance().setBackgroundColor(rgb);
        if (bgColor)
            bgColor->setColor(rgb);
    } else {
        if (textColor)
            textColor->setColor(rgb);
        controller->appearance().setTextColor(rgb);
    }
    controller->setMetadata(ArchiveValue(stringFromColor(rgb)), isBackground ? backgroundColorKey : textColorKey);
    // Announced last, when the appearance and the metadata already hold the new colour for whoever
    // reads them in response.
    announce();
}

void SetColors::textColorSet()
{
    if (textColor)
        setColor(false, textColor->color());
}

void SetColors::bgColorSet()
{
    if (bgColor)
        setColor(true, bgColor->color());
}

void SetColors::defaults()
{
    EditorController *controller = this->controller();
    if (!controller)
        return;
    // An empty optional means that the document has no colour of its own, which is different from
    // storing black and white. The metadata entries are removed for the same reason.
    controller->appearance().setTextColor(std::nullopt);
    controller->appearance().setBackgroundColor(std::nullopt);
    if (PackageMetadata *metadata = controller->packageManager().metadata()) {
        metadata->remove(backgroundColorKey);
        metadata->remove(textColorKey);
    }
    updateControlsColor();
    announce();
}

void SetColors::updateControlsColor()
{
    EditorController *controller = this->controller();
    // The wells are null until the interface is built, and both are made together, so checking one
    // covers the other.
    if (!controller || !textColor)
        return;
    textColor->setColor(controller->appearance().textColor().value_or(QColor(Qt::black)));
    bgColor->setColor(controller->appearance().backgroundColor().value_or(QColor(Qt::white)));
}
