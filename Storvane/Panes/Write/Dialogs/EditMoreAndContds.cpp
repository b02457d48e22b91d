/*
 * Builds the sheet for the continuation labels and carries its boxes and texts into the script's
 * revisions. show() loads the interface, fills the controls, wires their actions and opens the
 * sheet. From then on the boxes, the fields and OK go through apply(), which writes only when
 * something differs, and then refreshAll(); Cancel skips apply(). The interface has to be loaded
 * first, because its builder fills the outlets that the other methods dereference.
 */
#include "EditMoreAndContds.h"

#include "Kit/Controls/SVButton.h"
#include "Kit/Controls/SVCheckbox.h"
#include "Kit/Controls/SVTextField.h"

#include "Editor/EditorController.h"
#include "Editor/EditorRevisions.h"
#include "Model/Revision.h"

#include <QDialog>
#include <QFontMetricsF>
#include <QFormLayout>
#include <QVBoxLayout>

#include <cmath>

namespace {

SVTextField *field(QWidget *panel)
{
    auto *made = new SVTextField(panel);
    made->nullifyFirstResponder = false;
    // Wide enough for "(CONTINUED)" in the field's own font, rounded up so that no fraction is cut
    // off: an advance of 83.2 gives 84 + 24 = 108.
    made->setFixedWidth(int(std::ceil(QFontMetricsF(made->font()).horizontalAdvance(QStringLiteral("(CONTINUED)")))) + 24);
    return made;
}

SVButton *button(const QString &title, QWidget *panel)
{
    SVButton::Options options;
    options.label = title;
    return new SVButton(options, panel);
}

const QString editMoreAndContdsInterfaceName = QStringLiteral("EditMoreContinueds");

QList<QObject *> buildEditMoreAndContdsInterface(QObject *owner)
{
    const auto [sheet, panel, layout] =
        PageSheetBase::startPanel<EditMoreAndContds>(owner, editMoreAndContdsInterfaceName,
                                                     QStringLiteral("(MORE) and (CONT'D)"));
    sheet->showCharsContds = new SVCheckbox(panel);
    sheet->showCharsContds->setText(QStringLiteral("Mark a character repeated on the next page"));
    auto *characters = new QFormLayout;
    // The left margin of 20 indents the fields beneath the box that governs them.
    characters->setContentsMargins(20, 0, 0, 0);
    sheet->charContds = field(panel);
    characters->addRow(QStringLiteral("Beside the character:"), sheet->charContds);
    sheet->showMoreAndContds = new SVCheckbox(panel);
    sheet->showMoreAndContds->setText(QStringLiteral("Mark speeches cut by a page break"));
    auto *speeches = new QFormLayout;
    speeches->setContentsMargins(20, 0, 0, 0);
    sheet->mores = field(panel);
    sheet->contds = field(panel);
    speeches->addRow(QStringLiteral("Below the speech:"), sheet->mores);
    speeches->addRow(QStringLiteral("Beside the character:"), sheet->contds);
    sheet->cancel = button(QStringLiteral("Cancel"), panel);
    sheet->ok = button(QStringLiteral("OK"), panel);
    sheet->ok->setDefault(true);
    layout->addWidget(sheet->showCharsContds);
    layout->addLayout(characters);
    layout->addWidget(sheet->showMoreAndContds);
    layout->addLayout(speeches);
    PageSheetBase::addButtonRow(*layout, {}, {sheet->cancel, sheet->ok});
    return {panel};
}

} // namespace

EditMoreAndContds::EditMoreAndContds(QWidget &mainWindow, EditorController &editorController, Writer &writer)
    : PageSheetBase(mainWindow, editorController)
    , m_writer(&writer)
{
}

void EditMoreAndContds::show()
{
    EditorController *controller = this->controller();
    if (!controller || !mainWindow())
        return;
    loadInterface(editMoreAndContdsInterfaceName, buildEditMoreAndContdsInterface);
    m_revision = &controller->revision();
    showCharsContds->setChecked(m_revision->showPersonaContd());
    showMoreAndContds->setChecked(m_revision->showContd());
    charContds->setText(m_revision->personaContd());
    mores->setText(m_revision->more());
    contds->setText(m_revision->contd());

    // Applying comes first so that the new layout already sees the changed labels. The actions
    // hold their own copies of this lambda, so they stay valid after show() returns.
    const auto applyAndRefresh = [this] {
        apply();
        refreshAll();
    };
    showCharsContds->mainAction = [applyAndRefresh](Qt::CheckState) { applyAndRefresh(); };
    showMoreAndContds->mainAction = [applyAndRefresh](Qt::CheckState) { applyAndRefresh(); };
    for (SVTextField *text : {charContds.data(), mores.data(), contds.data()})
        text->mainAction = [applyAndRefresh](const QString &) { applyAndRefresh(); };
    // Applies once more because apply() reads the fields directly: a text still being edited is
    // taken in even if its field has not reported it yet.
    ok->mainAction = [this] {
        apply();
        endSheet();
        refreshAll();
    };
    cancel->mainAction = [this] {
        endSheet();
        refreshAll();
    };
    // The controls were just filled from the current revision, so as long as they hand back what
    // they were given, this sets the enabled states and makes no undo step.
    apply();
    beginSheet();
}

void EditMoreAndContds::apply()
{
    const bool characters = showCharsContds->isChecked();
    const bool speeches = showMoreAndContds->isChecked();
    // The states are set ahead of the early returns below, so they follow the boxes even when
    // nothing is written.
    charContds->setEnabled(characters);
    mores->setEnabled(speeches);
    contds->setEnabled(speeches);
    EditorController *controller = this->controller();
    if (!controller || !m_revision || m_revision->removedFromContext())
        return;
    Revision &now = controller->revision();
    // The sheet applies on opening and at every box and field; only a change is an edit, and each
    // change is one undo step.
    const bool same = m_revision->showPersonaContd() == characters && m_revision->showContd() == speeches &&
                      now.personaContd() == charContds->text() && now.more() == mores->text() &&
                      now.contd() == contds->text();
    // Texts are compared exactly, so "(MORE)" changed to "(More)" counts as an edit, while five
    // equal values leave the undo history alone.
    if (same)
        return;
    // One differing value is enough to write all five, together under a single named edit.
    controller->structuralEdit(QStringLiteral("Change More and Contd"), [&] {
        m_revision->setShowPersonaContd(characters);
        m_revision->setShowContd(speeches);
        now.setPersonaContd(charContds->text());
        now.setMore(mores->text());
        now.setContd(contds->text());
    });
}

void EditMoreAndContds::refreshAll()
{
    if (EditorController *controller = this->controller())
        controller->revisions().refreshAll();
}
