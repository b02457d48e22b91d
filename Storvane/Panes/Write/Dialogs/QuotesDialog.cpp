/*
 * Lets the user pick the double and the single quote style from two pop-ups whose entry positions
 * are the stored style indices. show() builds the panel, gives each pop-up an action that writes
 * its index to the metadata, then selects the styles now in use. There is nothing to confirm or
 * cancel, so closing has no data to handle.
 */
#include "QuotesDialog.h"

#include "Editor/EditorController.h"
#include "Editor/Quotes.h"
#include "Kit/Controls/SVPopUpButton.h"

#include <QDialog>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString quotesInterfaceName = QStringLiteral("Quotes");
// The two keys name the pop-ups as well as the metadata entries, so changing one also changes
// where the choice is stored.
const QString singleKey = QStringLiteral("single");
const QString doubleKey = QStringLiteral("double");
constexpr int styleCount = 7;

QList<QObject *> buildQuotesInterface(QObject *owner)
{
    const auto [sheet, panel, layout] =
        PageSheetBase::startPanel<QuotesDialog>(owner, quotesInterfaceName, QStringLiteral("Quotes"));
    auto *form = new QFormLayout;
    sheet->double_ = new SVPopUpButton(panel);
    sheet->double_->setObjectName(doubleKey);
    sheet->double_->addItems(QuotesDialog::entries(true));
    sheet->single = new SVPopUpButton(panel);
    sheet->single->setObjectName(singleKey);
    sheet->single->addItems(QuotesDialog::entries(false));
    form->addRow(QStringLiteral("Double quotes:"), sheet->double_);
    form->addRow(QStringLiteral("Single quotes:"), sheet->single);
    layout->addLayout(form);
    auto *close = new QPushButton(QStringLiteral("Close"), panel);
    close->setObjectName(QStringLiteral("close"));
    close->setDefault(true);
    PageSheetBase::addButtonRow(*layout, {}, {close});
    QObject::connect(close, &QPushButton::clicked, sheet, &QuotesDialog::close);
    return {panel};
}

} // namespace

QuotesDialog::QuotesDialog(QWidget &mainWindow, EditorController &controller)
    : PageSheetBase(mainWindow, controller)
{
}

QuotesDialog::~QuotesDialog() = default;

QStringList QuotesDialog::entries(bool isDouble)
{
    QStringList made;
    // The entries must stay in index order without gaps, because the position chosen is the value
    // stored: the fourth entry stores 3.
    for (int index = 0; index < styleCount; ++index)
        made << Quotes::quotes(true, isDouble, index) + QStringLiteral("Quote") + Quotes::quotes(false, isDouble, index);
    return made;
}

void QuotesDialog::show()
{
    EditorController *controller = this->controller();
    if (!controller)
        return;
    loadInterface(quotesInterfaceName, buildQuotesInterface);
    const auto store = [this](const QString &key) {
        // The key is captured by value because the action runs long after show() has returned. The
        // controller is fetched again on each choice, and a negative index, which stands for no
        // selection, is not stored.
        return [this, key](int index) {
            if (EditorController *controller = this->controller(); controller && index >= 0)
                controller->setMetadata(ArchiveValue(qint64(index)), key);
        };
    };
    single->mainAction = store(singleKey);
    double_->mainAction = store(doubleKey);
    double_->setCurrentIndex(Quotes::double_(*controller));
    single->setCurrentIndex(Quotes::single(*controller));
    beginSheet();
}

void QuotesDialog::close()
{
    endSheet();
}
