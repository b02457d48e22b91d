/*
 * Carries the style at the caret into the pane's controls and the user's choices back into the
 * editor. traitsToSelf() does the first from the editor's currentTraits, on the view hooks,
 * traitsChanged() and selectionChanged(); traitsFromSelf() does the second and its result goes to
 * the editor's traits().set(). m_shownTraits links the two directions: a refresh with equal traits
 * is skipped, and applyControls() and viewWillAppear() clear it to force the next one. The outlets
 * exist only after loadView(), hence the tests of m_view, and the controller is fetched anew on
 * use because it may be gone. Heading types and cast lists bypass the traits and run as named
 * structural edits.
 */
#include "TextController.h"

#include "SegmentedControl.h"
#include "TextControllerInterface.h"
#include "ValueStepper.h"

#include "Kit/Alerts/Alerts.h"
#include "Kit/Window/SVWindow.h"
#include "EditorView/EditorView.h"
#include "EditorView/EditorViewValve.h"
#include "Kit/Controls/SVTextField.h"
#include "Panes/Write/Dialogs/ColorWell.h"
#include "Panes/Write/Dialogs/MarginsDialog.h"

#include "Editor/EditorController.h"
#include "Editor/EditorInsertion.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorRevisions.h"
#include "Editor/EditorSelecting.h"
#include "Editor/EditorTraits.h"
#include "Foundation/FatalError.h"
#include "Layout/TraitsApplication.h"
#include "Model/BaseItem.h"
#include "Model/IntExt.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "Selection/SelectionTraits.h"
#include "Services/Bundle.h"
#include "Services/FontManager.h"
#include "Services/Localization.h"
#include "Templates/DocumentTemplate.h"
#include "Templates/Template.h"
#include "Templates/TemplateItem.h"
#include "Templates/Traits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <cmath>

const QString TextController::interfaceName = QStringLiteral("Text");

namespace {

// The text as a finite decimal number; none for any other text.
std::optional<double> parsedNumber(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString formatted(const char *format, double value)
{
    // `format` must take exactly one double; a format passed as a pointer is not checked against
    // its arguments. asprintf writes a decimal point in every locale, which parsedNumber() needs
    // to read the text back.
    return QString::asprintf(format, value);
}

// Puts a number field's settled value back into the field, written with `format`, and its stepper, and
// answers it.
double settledNumber(double value, SVTextField &field, ValueStepper &stepper, const char *format)
{
    // The stepper gets the full value and the field the rounded text. With "%.1f" a typed 12.34 is
    // answered as 12.34 and shown as 12.3, so a second read answers 12.3.
    stepper.setValue(value);
    field.setText(formatted(format, value));
    return value;
}

// The listed family that stands in for a family the database does not list, spelt as the database lists
// it (QFont keeps substitutes in lower case), or an empty string.
QString installedSubstitute(const QString &family)
{
    // The order of QFont's substitutes decides: the first one that is listed wins, not the first
    // listed family that happens to be a substitute.
    const QStringList listed = QFontDatabase::families();
    for (const QString &substitute : QFont::substitutes(family))
        for (const QString &candidate : listed)
            if (candidate.compare(substitute, Qt::CaseInsensitive) == 0)
                return candidate;
    return {};
}

// Turns the bold and italic switches into the flags by which FontManager::memberFor() looks for a
// face. Underline is left out because it selects no face.
FontManager::FontTraits fontTraits(bool bold, bool italic)
{
    FontManager::FontTraits traits;
    if (bold)
        traits |= FontManager::FontTrait::Bold;
    if (italic)
        traits |= FontManager::FontTrait::Italic;
    return traits;
}

// Selects the item with the title; answers whether there was one. No signal is sent.
bool selectTitle(QComboBox &popUp, const QString &title)
{
    const int index = popUp.findText(title, Qt::MatchExactly);
    if (index < 0)
        return false;
    // A change made in code does not emit QComboBox::activated, the signal the pane's pop-ups are
    // connected to, so a refresh is not taken for a choice of the user.
    popUp.setCurrentIndex(index);
    return true;
}

bool isGeneral(const BaseItem *item)
{
    // Null counts as not general, so selectionChanged() can pass preNext() straight in without
    // testing it.
    return item && item->type() == ItemType::general;
}

// The index of the heading's type in the pop-up (interior, exterior, interior/exterior) read from its
// prefix; -1 when it has none of them. The last test that holds wins: the interior/exterior prefix begins
// with the interior one.
int headingTypeIndex(const IntExt &heading)
{
    // Only the heading's text is upper-cased; the prefixes are compared as they stand. A heading
    // without text becomes an empty string, which starts with no prefix that has characters, and
    // so gives -1.
    const QString text = heading.textString().value_or(QString()).toUpper();
    int type = -1;
    if (text.startsWith(heading._INT()))
        type = 0;
    if (text.startsWith(heading._EXT()))
        type = 1;
    if (text.startsWith(heading._INTEXT()))
        type = 2;
    return type;
}

} // namespace

TextController::TextController() = default;

TextController::~TextController()
{
    // The box hangs on the window, not on the pane, and its answer calls back into the pane, so it
    // must not outlive it. The QPointer is null when the box has already closed and deleted
    // itself, and deleting null does nothing.
    delete m_alert.data();
    if (m_view) {
        // A field that has the focus ends its editing as it goes; the pane applies nothing any more.
        for (SVTextField *field : {fontSize.data(), spaceBefore.data(), spaceAfter.data()})
            if (field)
                field->mainAction = [](const QString &) {};
    }
}

const std::array<ItemType, 5> &TextController::transformKinds()
{
    // The order is shared: the interface fills the pop-up from this array, and selectionChanged()
    // uses a kind's position here as the pop-up's index. Reordering it changes both together.
    static const std::array<ItemType, 5> kinds = {ItemType::general, ItemType::persona, ItemType::dialog,
                                                  ItemType::intExt, ItemType::title};
    return kinds;
}

const QStringList &TextController::headingTypes()
{
    // The positions must agree with the numbers of headingTypeIndex(), because changeIntExt()
    // compares the two. The strings are also what IntExt::set() is given, so they are values and
    // not just labels.
    static const QStringList types = {QStringLiteral("Interior"), QStringLiteral("Exterior"),
                                      QStringLiteral("Interior/Exterior")};
    return types;
}

bool TextController::bookBased() const
{
    // Without a controller the answer is false, and spaceBeforeValue() then applies no book
    // minimum.
    EditorController *editor = controller();
    return editor && editor->pageQueries().bookBased();
}

QWidget *TextController::loadView()
{
    // The name has to be registered before the bundle can load it. Repeated calls are harmless, as
    // registration happens once per process.
    TextControllerInterface::registerInterface();
    const std::optional<QList<QObject *>> objects = cachedBundle().loadInterface(interfaceName, this);
    if (!objects || objects->isEmpty() || !qobject_cast<QWidget *>(objects->front()))
        fatalError(QStringLiteral("The interface \"Text\" cannot be loaded"));
    // Set only after the builder has returned, so an action that tests m_view does nothing while
    // the widgets are still being made. The builder puts the view first in its list, and the
    // outlets are filled through the owner, `this`.
    m_view = qobject_cast<QWidget *>(objects->front());
    return m_view;
}

bool TextController::eventFilter(QObject *watched, QEvent *event)
{
    // The alignment icons are pixmaps painted in a fixed colour and do not follow a new palette by
    // themselves. The event is still passed on to the base class.
    if (watched == m_view && event->type() == QEvent::PaletteChange && alignment)
        TextControllerInterface::paintAlignmentIcons(*alignment);
    return InspectorPaneController::eventFilter(watched, event);
}

QMessageBox *TextController::shownAlert() const
{
    // The QPointer turns null when the box is deleted, so a closed alert that deleted itself is
    // not answered.
    return m_alert;
}

MarginsDialog *TextController::marginsDialog() const
{
    return m_marginsDialog;
}

// Number fields ---------------------------------------------------------------------------------------------------

double TextController::fontSizeValue()
{
    // Without the field there is nothing to settle, and the default for unreadable text is
    // answered.
    if (!fontSize)
        return 11;
    const std::optional<double> typed = parsedNumber(fontSize->text());
    // "7" gives 8.0, "40" gives 30.0 and "abc" gives 11.0; the field then shows that number, so
    // the user sees what was made of the entry.
    return settledNumber(typed ? std::clamp(*typed, 8.0, 30.0) : 11.0, *fontSize, *stepper, "%.1f");
}

double TextController::spaceBeforeValue()
{
    if (!spaceBefore)
        return 0;
    const std::optional<double> typed = parsedNumber(spaceBefore->text());
    // "-3" and "abc" give 0, "45" gives 30.
    double value = typed && *typed >= 0 ? std::min(*typed, 30.0) : 0.0;
    // The book minimum comes last so that it also lifts the 0 of an unreadable or negative entry:
    // in a book "5", "-3" and "abc" all give 13, while "20" stays 20.
    if (bookBased())
        value = std::max(value, 13.0);
    return settledNumber(value, *spaceBefore, *spaceBeforeStepper, "%.0f");
}

double TextController::spaceAfterValue()
{
    if (!spaceAfter)
        return 0;
    const std::optional<double> typed = parsedNumber(spaceAfter->text());
    // As for the space before, but with no book minimum: "-2" gives 0 and "45" gives 30 in either
    // case.
    return settledNumber(typed && *typed >= 0 ? std::min(*typed, 30.0) : 0.0, *spaceAfter, *spaceAfterStepper, "%.0f");
}

// Controls and traits ----------------------------------------------------------------------------------------------

void TextController::fillMembers(const QString &family)
{
    // A pop-up that is empty makes its first added item current, so after this the first face is
    // chosen until the caller selects another. A family without known members leaves the list
    // empty and the index at -1.
    fontMember->clear();
    if (const auto members = FontManager::availableMembers(family))
        for (const FontManager::FontMember &member : *members)
            fontMember->addItem(member.name);
}

QString TextController::requestedFamily() const
{
    const QString shown = fontFamily->currentText();
    if (!m_substitutedFamily.isEmpty() && installedSubstitute(m_substitutedFamily) == shown)
        return m_substitutedFamily;
    return shown;
}

void TextController::traitsToSelf()
{
    EditorController *editor = controller();
    if (!m_view || !editor)
        return;
    const Traits traits = editor->currentTraits;
    // Stops a refresh before the pop-ups are refilled and the fields rewritten when nothing has
    // changed.
    if (m_shownTraits == traits)
        return;
    // Recorded as read from the editor, before the number fields bring values into range, so that
    // the comparison above is made between editor traits on both sides.
    m_shownTraits = traits;
    const QString family = traits.font.family;

    // A family the database does not list, but that an installed one stands in for, shows the stand-in.
    m_substitutedFamily.clear();
    bool found = selectTitle(*fontFamily, family);
    if (!found) {
        const QString substitute = installedSubstitute(family);
        found = !substitute.isEmpty() && selectTitle(*fontFamily, substitute);
        if (found)
            m_substitutedFamily = family;
    }
    fontFamily->setEnabled(found);
    fontMember->setEnabled(found);
    fillMembers(family);
    if (!found) {
        fontFamily->setCurrentIndex(-1);
        fontMember->setCurrentIndex(-1);
    } else if (const std::optional<QString> face = FontManager::member(traits.font.toQFont())) {
        selectTitle(*fontMember, *face);
    }

    // A spacing outside the pop-up's items shows the first one instead of a blank choice.
    spacing->setCurrentIndex(traits.spacing >= 0 && traits.spacing < spacing->count() ? traits.spacing : 0);

    // The raw number goes in first and fontSizeValue() then brings it into range and format: 12
    // becomes "12.0" and 36 becomes "30.0". The two spaces below are treated the same way.
    fontSize->setText(QString::number(traits.font.pointSize));
    stepper->setValue(fontSizeValue());
    spaceBefore->setText(QString::number(traits.spaceBefore));
    spaceBeforeStepper->setValue(spaceBeforeValue());
    spaceAfter->setText(QString::number(traits.spaceAfter));
    spaceAfterStepper->setValue(spaceAfterValue());

    biuControl->setSelected(0, traits.bold);
    biuControl->setSelected(1, traits.italic);
    biuControl->setSelected(2, traits.underlined);
    color->setColor(traits.color);
    // The previous segment is cleared first, so that it cannot stay selected beside the new one.
    alignment->deselectAll();
    alignment->setSelected(traits.alignment, true);
    showCastList->setEnabled(!editor->pageQueries().bookBased());
}

std::optional<Traits> TextController::traitsFromSelf()
{
    EditorController *editor = controller();
    // The selected item is needed even though most of the style comes from the controls, because
    // the pane has no controls for the left and right values.
    BaseItem *item = editor ? editor->selecting().startItem() : nullptr;
    if (!m_view || !item)
        return std::nullopt;
    Traits traits;
    traits.bold = biuControl->isSelected(0);
    traits.italic = biuControl->isSelected(1);
    traits.underlined = biuControl->isSelected(2);
    // The normalised values that the fields show once read.
    traits.spaceBefore = spaceBeforeValue();
    traits.spaceAfter = spaceAfterValue();
    // A missing choice has a negative index; it becomes 0, the first segment or item.
    traits.alignment = std::max(0, alignment->selectedSegment());
    traits.spacing = std::max(0, spacing->currentIndex());
    traits.color = color->color();
    traits.left = item->left();
    traits.right = item->right();
    // Without both a family and a face, traits.font keeps the value a new Traits has.
    if (fontFamily->currentIndex() >= 0 && fontMember->currentIndex() >= 0) {
        const QString family = requestedFamily();
        const double size = fontSizeValue();
        if (const std::optional<QFont> font = FontManager::fontFor(family, fontMember->currentText(), size)) {
            const FontManager::FontTraits faceTraits = FontManager::traitsFor(font->weight(), font->style());
            traits.font = Font{family, size, faceTraits.testFlag(FontManager::FontTrait::Bold),
                               faceTraits.testFlag(FontManager::FontTrait::Italic)};
        }
    }
    return traits;
}

void TextController::applyControls()
{
    // Cleared before set(), because the editor reports the change back through traitsChanged(). If
    // the resulting traits equal those shown before, the controls are still rewritten and cannot
    // keep a choice the editor did not take.
    m_shownTraits.reset();
    EditorController *editor = controller();
    const std::optional<Traits> traits = traitsFromSelf();
    if (editor && traits)
        editor->traits().set(*traits, false, false);
}

void TextController::enableAlternatives(BaseItem *item)
{
    EditorController *editor = controller();
    if (!item || !editor)
        return;
    // Adding needs an item that supports alternatives and a selection that monoSelection()
    // accepts; removing depends on the item alone. With no item both buttons keep their state.
    addAlt->setEnabled(item->supportsAlt() && editor->selecting().monoSelection());
    removeAlt->setEnabled(!item->isMonoText());
}

// Hooks -------------------------------------------------------------------------------------------------------------

void TextController::viewDidLoad()
{
    // The family pop-up is still empty here, since viewWillAppear() fills it. Until then no family
    // is found and the font pop-ups stay disabled.
    traitsToSelf();
}

void TextController::viewWillAppear()
{
    // Refilling the families below loses the choice in the pop-up. Without this reset, unchanged
    // traits would make traitsToSelf() return early and leave the wrong family showing.
    m_shownTraits.reset();
    EditorController *editor = controller();
    if (!editor)
        return;
    const bool book = editor->pageQueries().bookBased();
    showCastList->setEnabled(!book);
    // In a book the heading caption only takes the disabled text colour; the label itself is not
    // disabled. The palette starts from the view's each time, so the grey goes away for a document
    // that is no book.
    QPalette headingPalette = m_view->palette();
    if (book)
        headingPalette.setColor(QPalette::WindowText, headingPalette.color(QPalette::Disabled, QPalette::WindowText));
    headingSwitchTF->setPalette(headingPalette);

    // Emptied first, because the view can appear more than once and the families would be listed
    // again.
    fontFamily->clear();
    fontFamily->addItems(QFontDatabase::families());
    enableAlternatives(editor->selecting().startItem());
    traitsToSelf();
    TextControllerInterface::paintAlignmentIcons(*alignment);
}

void TextController::traitsChanged()
{
    traitsToSelf();
}

void TextController::selectionChanged(BaseItem *item, BaseItem *)
{
    EditorController *editor = controller();
    if (!m_view || !editor)
        return;
    // Has to run before the settings below: it enables the cast list box by the book test alone,
    // and the narrower test for a scene with a heading must have the last word.
    traitsToSelf();
    if (!item)
        return;
    const bool book = editor->pageQueries().bookBased();

    // In an auto-indented book the space after a body paragraph followed by another is the editor's.
    const bool spaceAfterIsTheEditors = editor->autoIndenting() && book && isGeneral(item) && isGeneral(item->preNext());
    spaceAfter->setEnabled(!spaceAfterIsTheEditors);
    spaceAfterStepper->setEnabled(!spaceAfterIsTheEditors);

    Scene *scene = item->enclosingScene();
    // An item outside any scene disables the box and clears its tick.
    showCastList->setEnabled(scene && scene->heading().has_value() && !book);
    showCastList->setChecked(scene && scene->showCastList());

    const auto &kinds = transformKinds();
    // A kind that is not in the table leaves the pop-up as it was.
    const auto kind = std::find(kinds.begin(), kinds.end(), item->type());
    if (kind != kinds.end())
        transform->setCurrentIndex(int(kind - kinds.begin()));

    enableAlternatives(item);

    auto *heading = dynamic_cast<IntExt *>(item);
    // An empty prefix would match every text in headingTypeIndex(), so such a heading gets no
    // choice of type.
    if (heading && !heading->_INT().isEmpty()) {
        intExt->setEnabled(true);
        if (const int type = headingTypeIndex(*heading); type >= 0)
            intExt->setCurrentIndex(type);
    } else {
        intExt->setEnabled(false);
        if (!heading)
            intExt->setCurrentIndex(-1);
    }
}

// Actions -----------------------------------------------------------------------------------------------------------

void TextController::change()
{
    // One action serves the spacing, alignment, colour and number fields, because the whole style
    // is read from the controls whichever of them was used.
    applyControls();
}

void TextController::changedFontFamily()
{
    if (!m_view || fontFamily->currentIndex() < 0)
        return;
    const QString family = requestedFamily();
    // The faces must be refilled and the right one chosen before the style is applied, as the font
    // is looked up by the face shown. The face follows the bold and italic switches; if the family
    // has none to match, the first face stays current.
    fillMembers(family);
    if (const auto member = FontManager::memberFor(family, fontTraits(biuControl->isSelected(0), biuControl->isSelected(1))))
        selectTitle(*fontMember, *member);
    applyControls();
}

void TextController::changedFontMember()
{
    if (!m_view || fontFamily->currentIndex() < 0 || fontMember->currentIndex() < 0)
        return;
    const std::optional<QFont> font = FontManager::fontFor(requestedFamily(), fontMember->currentText(), fontSizeValue());
    if (!font)
        return;
    // The reverse of changedFontFamily(): here the face decides and the switches follow, so that
    // the style sent has the two in agreement. Underline is left as it is.
    const FontManager::FontTraits traits = FontManager::traitsFor(font->weight(), font->style());
    biuControl->setSelected(0, traits.testFlag(FontManager::FontTrait::Bold));
    biuControl->setSelected(1, traits.testFlag(FontManager::FontTrait::Italic));
    applyControls();
}

void TextController::stepperClicked(SVTextField *field, const ValueStepper *stepper, const char *format)
{
    if (!m_view || !field || !stepper)
        return;
    // The click passes through the field, so it gets the same limits as typing. In a book a click
    // down from 13 writes "12", which spaceBeforeValue() raises to 13 again in both field and
    // stepper.
    field->setText(formatted(format, stepper->value()));
    applyControls();
}

void TextController::changedBIU(int segment)
{
    EditorController *editor = controller();
    if (!m_view || !editor || fontFamily->currentIndex() < 0 || segment < 0 || segment > 2)
        return;
    const QString family = requestedFamily();
    // The face is matched to both switches, not only the one toggled: italic switched on while
    // bold is on looks for a bold italic face.
    if (const auto member = FontManager::memberFor(family, fontTraits(biuControl->isSelected(0), biuControl->isSelected(1))))
        selectTitle(*fontMember, *member);
    // Unlike applyControls(), this names the one style that was toggled and its new state. The
    // segment number is used directly as the CharacterStyle value, so the order of segments and
    // the enum must agree.
    if (const std::optional<Traits> traits = traitsFromSelf())
        editor->traits().set(*traits, SelectionTraits::CharacterStyle(segment), biuControl->isSelected(segment));
}

void TextController::defaults()
{
    EditorController *editor = controller();
    if (!m_view || !editor || !editor->selecting().startItem())
        return;
    editor->traits().set(editor->traits().defaultTraits(), false, false);
    // Reads the editor's traits back, because defaultTraits() was sent without passing through the
    // controls.
    traitsToSelf();
}

void TextController::update()
{
    EditorController *editor = controller();
    BaseItem *kept = editor ? editor->selecting().startItem() : nullptr;
    if (!m_view || !kept)
        return;
    // A question still open is dropped, so that one update question at most is waiting for an
    // answer.
    delete m_alert.data();
    auto *box = new QMessageBox(window() ? window() : m_view->window());
    box->setIcon(QMessageBox::Critical);
    box->setText(loc(LocalizedString::UPDATE_STYLES_MESSAGE_TEXT));
    box->setInformativeText(loc(LocalizedString::UPDATE_STYLES_INFORMATIVE_TEXT));
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *buttons[] = {
        box->addButton(loc(LocalizedString::UPDATE_STYLES_UPDATE), QMessageBox::AcceptRole),
        box->addButton(loc(LocalizedString::UPDATE_STYLES_UPDATE_AND_APPLY), QMessageBox::AcceptRole),
        box->addButton(loc(LocalizedString::UPDATE_STYLES_CANCEL), QMessageBox::RejectRole),
    };
    box->setDefaultButton(buttons[0]);
    box->setEscapeButton(buttons[2]);
    // The buttons are compared by pointer because two of them share AcceptRole. Escape or closing
    // the box counts as the escape button, index 2. open() does not block, so the item at the
    // caret is remembered here for the answer.
    QObject::connect(box, &QMessageBox::finished, this, [this, box, buttons, kept] {
        for (int index = 0; index < 3; ++index)
            if (box->clickedButton() == buttons[index])
                answerUpdate(index, kept);
    });
    m_alert = box;
    box->open();
}

void TextController::answerUpdate(int button, BaseItem *kept)
{
    EditorController *editor = controller();
    if (!editor)
        return;
    // The numbers are the positions in the button array of update(): 0 updates the template, 1
    // also applies the style throughout, 2 ends below before the template is touched.
    const bool updatesTemplate = button != 2;
    const bool applyToAll = button == 1;
    if (const std::optional<Traits> traits = traitsFromSelf())
        editor->traits().set(*traits, false, applyToAll);
    ObjectContext *context = editor->objectContext();
    PackageMetadata *metadata = packageManager() ? packageManager()->metadata() : nullptr;
    if (!updatesTemplate || !context || !metadata)
        return;
    const std::shared_ptr<Template> documentTemplate = sharedDocumentTemplate(*context);
    if (!documentTemplate)
        return;
    const QString name = kept->templateItem();
    for (const std::shared_ptr<TemplateItem> &item : documentTemplate->items) {
        // Takes the kept item's own style and those that extend it directly. A style that extends
        // one of these extensions is not reached.
        if (!item || (item->name != name && item->extends != name))
            continue;
        // Reads the editor's traits rather than the controls, which is why set() has to come
        // first.
        LayoutTraits::to(editor->currentTraits, *item, *kept);
        // Each item under the key of its own name, where the package reads it back.
        metadata->set(*item, TemplateItem::key(item->name));
    }
}

void TextController::addAlternative()
{
    EditorController *editor = controller();
    if (!editor)
        return;
    editor->insertion().addAlt();
    // The valve or its active view may be absent; the alternative has been added all the same and
    // only the focus change is left out.
    EditorView *view = editorValve() ? editorValve()->activeView.data() : nullptr;
    if (view)
        SVWindow::makeDefaultFirstResponder(*view);
}

void TextController::removeAlternative()
{
    if (EditorController *editor = controller())
        editor->insertion().removeAlt();
}

void TextController::changeIntExt()
{
    EditorController *editor = controller();
    // The cast gives null both for no selected item and for an item that is no scene heading.
    auto *heading = editor ? dynamic_cast<IntExt *>(editor->selecting().startItem()) : nullptr;
    if (!m_view || !heading)
        return;
    const int index = intExt->currentIndex();
    // Picking the type the heading has is no edit and leaves no undo step.
    if (index < 0 || index >= headingTypes().size() || index == headingTypeIndex(*heading))
        return;
    // The caret moves inside the step, so that Redo puts it where the change left it.
    editor->structuralEdit(QStringLiteral("Change Heading Type"), [&] {
        heading->set(headingTypes()[index], editor->revisions().revisionId());
        editor->selecting().select(*heading, 0, false);
    });
}

void TextController::showCastListClicked()
{
    EditorController *editor = controller();
    BaseItem *item = editor ? editor->selecting().startItem() : nullptr;
    Scene *scene = item ? item->enclosingScene() : nullptr;
    if (!m_view || !scene || !scene->heading())
        return;
    // The click has already toggled the box, so this is the state wanted. It is copied because the
    // answer to the question comes later, when the box may show another scene.
    const bool on = showCastList->isChecked();
    editor->structuralEdit(QStringLiteral("Change Cast List"), [&] { scene->setShowCastList(on); });
    // The answer to the question is a second step: Undo takes back every scene's box, then this one's.
    auto everyScene = [this, on] {
        // Fetched again instead of captured, as the controller may have gone by the time the
        // question is answered.
        EditorController *editor = controller();
        if (!editor)
            return;
        editor->structuralEdit(QStringLiteral("Change Cast Lists"), [&] {
            editor->rootItem().forSelfAndEachDescendant([on](BaseItem &each) {
                if (auto *other = dynamic_cast<Scene *>(&each))
                    other->setShowCastList(on);
            });
        });
    };
    using enum LocalizedString;
    // Both sets of texts follow the new state, so the question offers the same change for every
    // scene that was just made for this one.
    m_alert = Alerts::show(showCastList->window(), loc(on ? WRITE_CAST_LIST_ALERT_SHOW_CASTLIST : WRITE_CAST_LIST_ALERT_HIDE),
                           QString(), loc(on ? WRITE_CAST_LIST_ALERT_SHOW_IN_EVERY_SCENE : WRITE_CAST_LIST_ALERT_HIDE_TEXT),
                           loc(WRITE_CAST_LIST_ALERT_HIDE_BUTTON), everyScene, [] {});
}

void TextController::showDocumentMargins()
{
    EditorController *editor = controller();
    QWidget *window = m_view ? m_view->window() : nullptr;
    // A view that has not been placed in a window is its own window(), and there is then nothing
    // to attach the sheet to.
    if (!editor || !window || window == m_view)
        return;
    // An earlier sheet is removed first, so at most one is open for the pane.
    delete m_marginsDialog.data();
    m_marginsDialog = new MarginsDialog(*window, *editor);
    m_marginsDialog->show();
}
