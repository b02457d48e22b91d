/*
 * Asks for a number of children and a side, and hands both to a callback once the user confirms.
 * The constructor builds the form and preselects the side that storedPosition reads from the
 * document's metadata. confirm writes the chosen side back under the same key, closes the dialog
 * and only then calls the callback.
 */
#include "Panes/CreativeCorner/IdeaCollection/AddChildrenDialog.h"

#include "Panes/CreativeCorner/IdeaCollection/IdeaCollectionViewController.h"

#include "Kit/Controls/DialogButtons.h"

#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"

#include "Foundation/KeyedArchive.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Index 2 is "Below" in the combo box.
constexpr int addChildrenDialogDefaultPosition = 2;

} // namespace

AddChildrenDialog::AddChildrenDialog(QWidget *mainWindow, PackageManager &packageManager, Yes yes)
    : QDialog(mainWindow)
    , m_packageManager(packageManager)
    , m_yes(std::move(yes))
{
    setObjectName(QStringLiteral("AddChildren"));
    setWindowTitle(tr("Add Children"));
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->setSpacing(14);
    auto *explanation = new QLabel(tr("Add child cards to the selected card, joined to it by arrows."), this);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);

    auto *form = new QFormLayout;
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(10);
    m_count = new QLineEdit(QStringLiteral("3"), this);
    m_count->setObjectName(QStringLiteral("howManyChildren"));
    m_count->setMaximumWidth(80);
    // The suggested 3 is selected and the field gets the focus below, so typing replaces it at
    // once.
    m_count->selectAll();
    form->addRow(tr("Number of children:"), m_count);
    m_position = new QComboBox(this);
    m_position->setObjectName(QStringLiteral("position"));
    // In the order of the stored index.
    m_position->addItems({tr("Above"), tr("Right"), tr("Below"), tr("Left")});
    m_position->setCurrentIndex(storedPosition(packageManager));
    form->addRow(tr("Place them:"), m_position);
    layout->addLayout(form);

    const DialogButtons buttons = addDialogButtons(*this, *layout, tr("OK"), QStringLiteral("ok"));
    m_cancel = buttons.cancel;
    m_ok = buttons.confirm;
    connect(m_ok, &QPushButton::clicked, this, [this] { confirm(); });
    m_count->setFocus();
}

// Every failed step ends at the default: no metadata, no stored value, a value that is no integer,
// or one outside 0 to 3. A stored 3 gives "Left", while a stored 4 gives 2, so the combo box never
// gets an index it lacks.
int AddChildrenDialog::storedPosition(const PackageManager &packageManager)
{
    if (const PackageMetadata *metadata = packageManager.metadata())
        if (const std::optional<ArchiveValue> value = metadata->metadata(IdeaCollectionViewController::addChildrenKey))
            if (const std::optional<qint64> side = value->toInteger(); side && *side >= 0 && *side <= 3)
                return int(*side);
    return addChildrenDialogDefaultPosition;
}

void AddChildrenDialog::confirm()
{
    const int position = m_position->currentIndex();
    // The side is stored before the count is looked at, so it is remembered even when the count is
    // no whole number.
    if (PackageMetadata *metadata = m_packageManager.metadata())
        metadata->set(ArchiveValue(qint64(position)), IdeaCollectionViewController::addChildrenKey);
    bool whole = false;
    // Surrounding spaces are dropped: " 5 " gives 5. An empty field, "2.5" or a number too large
    // for int gives 0, while "-2" is a whole number and is passed on as -2.
    const int count = m_count->text().trimmed().toInt(&whole);
    // The dialog deletes itself on closing, so everything used after accept() is held in locals
    // and the last line touches no member. The callback is called without a test and must
    // therefore hold a function.
    const Yes yes = m_yes;
    accept();
    yes(whole ? count : 0, position);
}
