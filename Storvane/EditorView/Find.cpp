/*
 * Runs the find panel of one editor view: it reads the search text and options from the controls,
 * has the controller's find part do the searching, and scrolls the caret into view. The panel has
 * two layouts, and the replace layout builds on positions set by the plain one. Replacing all is a
 * chain of posted steps, one replacement each, which ends when nothing more is found or the
 * controller has gone. The controller is held by a plain pointer with a life token, so it has to
 * be reached through the checked accessor.
 */
#include "Find.h"

#include "EditorView.h"
#include "FindPanel.h"
#include "ItemChangedHandler.h"

#include "Editor/Dispatcher.h"
#include "Editor/EditorController.h"
#include "Editor/EditorFind.h"
#include "Editor/EditorSelecting.h"
#include "Editor/NotchKind.h"
#include "Model/BaseItem.h"
#include "Selection/Selection.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"
#include "Text/TextUnits.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Search texts shorter than this are not searched for.
constexpr qsizetype minimumSearchCharacters = 2;
// Room around the controls, and between neighbours.
constexpr int border = 20;
constexpr int gap = 8;

// Places the control at x with its bottom edge `lift` above the reference's bottom edge: the panel's
// vertical positions are given from below (a y axis pointing up), ours count from the top.
void placeAboveBottomOf(QWidget &control, int x, const QWidget &reference, int lift)
{
    // With a reference at y 20 and 24 high, a lift of 5 and a control 20 high, the control goes to
    // y 19 and its bottom edge to 39, which is 5 above 44.
    control.move(x, reference.y() + reference.height() - lift - control.height());
}

} // namespace

const QString Find::replaceAllKey = QStringLiteral("replaceAll");

Find::Find(EditorController &controller, EditorView &view, ItemChangedHandler *writer)
    : QObject(&view)
    , m_controller(&controller)
    , m_controllerAlive(controller.lifetime())
    , m_editorView(&view)
    , m_writer(writer)
{
    setObjectName(QStringLiteral("Find"));
    // Comes last, since the panel is given this object and needs its members set.
    FindPanel::load(*this);
}

Find::~Find() = default;

EditorView *Find::editorView() const
{
    return m_editorView;
}

EditorController *Find::controller() const
{
    return m_controllerAlive.expired() ? nullptr : m_controller;
}

ItemChangedHandler &Find::itemChangedHandler()
{
    if (m_writer)
        return *m_writer;
    if (!m_standInWriter)
        m_standInWriter = std::make_unique<LocationsItemChangedHandler>(*m_controller);
    return *m_standInWriter;
}

QString Find::searchText() const
{
    return searchField ? searchField->text() : QString();
}

QString Find::replacementText() const
{
    return replaceField ? replaceField->text() : QString();
}

FindOptions Find::options() const
{
    // A menu item that is not there counts as switched off.
    return FindOptions{.whole = wholeWordsMenuItem && wholeWordsMenuItem->isChecked(),
                       .caseSensitive = matchCaseMenuItem && matchCaseMenuItem->isChecked()};
}

void Find::setFoundLabel()
{
    EditorController *controller = this->controller();
    if (!controller || !foundLabel)
        return;
    const int count = controller->find().countAll(searchText(), options());
    foundLabel->setText(QString::number(count) + u' ' + loc(LocalizedString::DOCUMENT_SPELLING_FOUND));
    // The label is resized to its new text, as its width is not managed by a layout here.
    foundLabel->resize(foundLabel->sizeHint());
}

void Find::centerCaret()
{
    if (m_editorView)
        m_editorView->centerCaretIfNotVisible();
}

void Find::show()
{
    if (!controller())
        return;
    if (foundLabel)
        foundLabel->clear();
    panel->show();
    panel->raise();
    // The plain pointer is fine to use here because the check at the top has returned already if
    // the controller had gone.
    m_controller->selecting().collapse(true);
    find();
}

void Find::showReplacing(bool replacing)
{
    findMenuItem->setChecked(!replacing);
    findAndReplaceMenuItem->setChecked(replacing);
    for (QWidget *control : {static_cast<QWidget *>(replaceField.data()), static_cast<QWidget *>(replaceButton.data()),
                             static_cast<QWidget *>(replaceAndFindButton.data()),
                             static_cast<QWidget *>(replaceAllButton.data())})
        control->setVisible(replacing);
    // The height is set before either layout places its controls, since the button row is measured
    // from the panel's bottom edge.
    panel->setFixedSize(panelWidth, replacing ? findAndReplaceHeight : findHeight);
}

void Find::find()
{
    showReplacing(false);
    optionsButton->move(border, border);
    // QRect's right() is x + width - 1, hence the 1. A button at x 20 and 30 wide has right() 49,
    // so the field starts at 58.
    searchField->move(optionsButton->geometry().right() + 1 + gap, border);
    placeAboveBottomOf(*segmentedControl, panel->width() - border - segmentedControl->width(), *searchField, 0);
    searchField->resize(panel->width() - 40 - searchField->x() - segmentedControl->width(), searchField->height());
    foundLabel->move(searchField->x(), searchField->geometry().bottom() + 1 + gap);
    panel->update();
    searchField->setFocus(Qt::OtherFocusReason);
    panel->activateWindow();
}

void Find::findAndReplace()
{
    // Relies on find having placed the search field, whose position all the replace controls are
    // measured from.
    showReplacing(true);
    // The replace controls: the field under the search field, the count under it, the buttons along the
    // bottom edge from the fields' left edge.
    replaceField->move(searchField->x(), searchField->geometry().bottom() + 1 + gap);
    foundLabel->move(searchField->x(), replaceField->geometry().bottom() + 1 + gap / 2);
    // The buttons' bottom edge lies 16 above the panel's, the border of 20 less 4.
    const int buttonsY = panel->height() - border + 4 - replaceButton->height();
    int x = searchField->x();
    for (QPushButton *button : {replaceAllButton.data(), replaceButton.data(), replaceAndFindButton.data()}) {
        button->move(x, buttonsY);
        x += button->width() + gap;
    }
    placeAboveBottomOf(*segmentedControl, panel->width() - border - segmentedControl->width(), *replaceButton, 5);
    const int fieldWidth = panel->width() - border - searchField->x();
    searchField->resize(fieldWidth, searchField->height());
    replaceField->resize(fieldWidth, replaceField->height());
    panel->update();
}

void Find::doFind(bool forwards)
{
    EditorController *controller = this->controller();
    const QString text = searchText();
    // Characters are counted here, not QString units, so a single character made of several units
    // is still too short.
    if (!controller || TextUnits::characterCount(text) < minimumSearchCharacters)
        return;
    if (forwards)
        controller->find().findNext(text, options());
    else
        controller->find().findPrevious(text, options());
    controller->selection().doLeftAffinity();
    centerCaret();
}

void Find::update()
{
    // A text too short to search leaves the count as it is, too.
    if (TextUnits::characterCount(searchText()) < minimumSearchCharacters)
        return;
    // Moves to the next match before counting, so a changed text or option shows its effect at
    // once.
    doFind(true);
    setFoundLabel();
}

void Find::toggleMatchCase()
{
    matchCaseMenuItem->setChecked(!matchCaseMenuItem->isChecked());
    update();
}

void Find::toggleWholeWords()
{
    wholeWordsMenuItem->setChecked(!wholeWordsMenuItem->isChecked());
    update();
}

void Find::findNext(QObject *sender)
{
    if (TextUnits::characterCount(searchText()) < minimumSearchCharacters)
        return;
    setFoundLabel();
    // Segment 1 searches forwards and another segment backwards. A sender that is not the
    // segmented control only refreshes the count.
    if (auto *control = qobject_cast<FindSegmentedControl *>(sender))
        doFind(control->selectedSegment() == 1);
}

void Find::findFirst()
{
    EditorController *controller = this->controller();
    const QString text = searchText();
    if (!controller || TextUnits::characterCount(text) < minimumSearchCharacters)
        return;
    setFoundLabel();
    controller->find().findFirst(text, options());
    centerCaret();
}

void Find::replace()
{
    if (EditorController *controller = this->controller()) {
        controller->find().replace(replacementText());
        centerCaret();
    }
}

void Find::replaceAndFind()
{
    if (EditorController *controller = this->controller()) {
        controller->find().replaceAndFind(searchText(), replacementText(), options());
        centerCaret();
    }
}

void Find::replaceAll()
{
    // All the replacements are one undo step, apart from the typing or the edit before them: the chain's
    // later passes set no notch of their own.
    if (EditorController *controller = this->controller())
        controller->addNotch(NotchKind::structural);
    // A null item and offset 0 start the chain; later passes continue from the place the last
    // replacement returned.
    continueReplaceAll(nullptr, 0);
    centerCaret();
}

// Each pass posts one action, makes one replacement and lets the change handler call back for the
// next pass. The texts and options are read again from the controls for each pass.
void Find::continueReplaceAll(BaseItem *item, qsizetype offset)
{
    EditorController *controller = this->controller();
    if (!controller)
        return;
    const QString replacement = replacementText();
    const QString text = searchText();
    const FindOptions options = this->options();
    QPointer<Find> self = this;
    controller->dispatcher().addPostAction(replaceAllKey, [self, item, offset, text, replacement, options] {
        // A closed window (the view and its Find gone) or document ends the chain, and so does a place
        // that an undo has taken out of the script.
        EditorController *controller = self ? self->controller() : nullptr;
        if (!controller || (item && item->removedFromContext()))
            return;
        const std::optional<CaretPlace> replaced = controller->find().replaceNext(item, offset, text, replacement, options);
        if (!replaced)
            return;
        const CaretPlace place = *replaced;
        // The next pass starts only from this callback, once the handler has dealt with the
        // changed item. The find object may have gone by then, so it is checked again.
        self->itemChangedHandler().itemChanged(*place.item, [self, place] {
            if (self)
                self->continueReplaceAll(place.item, place.offset);
        });
    });
}
