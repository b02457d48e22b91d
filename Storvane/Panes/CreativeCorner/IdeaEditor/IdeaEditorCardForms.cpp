// The four card forms of the idea editor: text card, picture, timeline and title card.

#include "Panes/CreativeCorner/IdeaEditor/IdeaEditorFields.h"
#include "Panes/CreativeCorner/IdeaEditor/IdeaEditorViewController.h"
#include "Panes/CreativeCorner/IdeaCollection/IdeaPictureSize.h"
#include "Panes/CreativeCorner/IdeaView/IdeaView.h"

#include "Components/IdeaCards/Misc/IdeaComponent.h"
#include "Kit/Inspector/ManyLines.h"
#include "Kit/Inspector/Validators.h"
#include "Kit/Lists/ColorPicker.h"
#include "Kit/Lists/ScenePopover.h"
#include "Kit/LocalUndo/TextViewLocalUndo.h"

#include "Editor/EditorController.h"
#include "Foundation/MainQueue.h"
#include "Model/Card.h"
#include "Model/CardContent.h"
#include "Model/Charakter.h"
#include "Model/Props.h"
#include "Model/Revision.h"
#include "Model/Scene.h"
#include "Package/PackageAssets.h"
#include "Package/PackageManager.h"
#include "Services/ImageAdapter.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"
#include "Services/Log.h"
#include "Text/AttributedString.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>

namespace {

// A broken invariant of the editor's host (a card form without its board): logged, no form.
bool ideaCardFormsHaveBoard(const IdeaEditorViewController &editor)
{
    // The forms rely on both: the container receives every field, and the board is handed to the X
    // and Y validators in geometryRows.
    if (editor.ideaView && editor.aggregatorContainer)
        return true;
    // The text goes to the program's log and to Qt's warning output. It is passed as an argument
    // of "%s", so a percent sign in it would not be read as a format.
    const QString message = QStringLiteral("IdeaEditorViewController: a card form was asked for before the board was set.");
    logw(DebugRealm::important, message);
    qWarning("%s", qPrintable(message));
    return false;
}

// Stands between a picture field and the editor's own file chooser. The editor's chooser does the
// asking; this class looks at the chosen path and lets it through only when ideaPictureSize can
// give a size for it. A refused picture reaches the caller as an empty result, just like a choice
// that was not made.
class IdeaCardFormsPictureChooser final : public InspectorFileChooser
{
public:
    explicit IdeaCardFormsPictureChooser(IdeaEditorViewController &editor) : m_editor(&editor) { }

    void choose(QWidget *window, std::function<void(std::optional<QString>)> done) override
    {
        // The chooser is looked up at each call, so one that the editor gets later is used too.
        // Without an editor or a chooser, `done` is still called, with no path, so the caller is
        // not left waiting for an answer.
        if (!m_editor || !m_editor->fileChooser) {
            done(std::nullopt);
            return;
        }
        // The callback captures this guarded pointer and not `this`, so it can run after the
        // chooser object or the editor has gone.
        QPointer<IdeaEditorViewController> editor = m_editor;
        m_editor->fileChooser->choose(window, [editor, done = std::move(done)](std::optional<QString> path) {
            // An empty path skips the check and is passed on as it is, without a notice. Only an
            // actual path is measured.
            if (path && !ideaPictureSize(*path)) {
                if (editor && editor->showNotice)
                    editor->showNotice(QObject::tr("The picture cannot be used."),
                                       QObject::tr("“%1” is not a picture this program can read, or it is too large.")
                                           .arg(QFileInfo(*path).fileName()));
                // Ends the refused choice with no path. The return after it keeps `done` from
                // being called a second time with the refused path.
                done(std::nullopt);
                return;
            }
            done(path);
        });
    }

private:
    // Guarded because the chooser is held by a shared pointer in the container and does not own
    // the editor. It turns null when the editor is destroyed, which choose() tests first.
    QPointer<IdeaEditorViewController> m_editor;
};

// The background colour section of a card form.
std::vector<Row> ideaCardFormsColorRows(QWidget *picker)
{
    // The block ends with its own separator, so it can be placed before another section without
    // the form adding one.
    return {
        Rows::title(loc(LocalizedString::EDITOR_LABEL_BACKGROUND_COLOR_SECTION)),
        Rows::color(loc(LocalizedString::EDITOR_LABEL_COLOR), picker),
        Rows::sep(),
    };
}

// Appends the parts in the given order into one list. An empty part adds nothing, which lets a
// form pass {} for rows it does not have.
std::vector<Row> ideaCardFormsJoined(std::initializer_list<std::vector<Row>> parts)
{
    std::vector<Row> rows;
    for (const std::vector<Row> &part : parts)
        rows.insert(rows.end(), part.begin(), part.end());
    return rows;
}

// The attributes section of a card form: the card's characters and props, after the rows `before` and
// followed by the rows `after` that a kind adds.
std::vector<Row> ideaCardFormsAttributeRows(QComboBox *charakter, QComboBox *props, const std::vector<Row> &before,
                                            const std::vector<Row> &after)
{
    // With one row in `before` and one in `after`, as the text card has, this gives six rows:
    // heading, scene, character, props, size, separator. The picture card passes two empty lists
    // and gets four.
    return ideaCardFormsJoined({
        {Rows::title(loc(LocalizedString::EDITOR_LABEL_ATTRIBUTES))},
        before,
        {
            Rows::select(loc(LocalizedString::EDITOR_LABEL_CHARACTER), charakter),
            Rows::select(loc(LocalizedString::EDITOR_LABEL_PROPS), props),
        },
        after,
        {Rows::sep()},
    });
}

// Decides from the first object alone, whatever the others are. An empty list, or a first object
// that is not a card, gives false. The emptiness test has to come first, as front() on an empty
// vector is undefined.
bool ideaCardFormsFirstHasSubKind(const std::vector<ManagedObject *> &objects, qint64 subKind)
{
    const Card *card = objects.empty() ? nullptr : dynamic_cast<const Card *>(objects.front());
    return card && card->subKind() == subKind;
}

} // namespace

// Puts the checking chooser into the container. The container is used without a test, so it must
// be set before this call. The editor's own chooser may follow later, as it is read only when a
// file is chosen.
void IdeaEditorViewController::installPictureCheck()
{
    aggregatorContainer->fileChooser = std::make_shared<IdeaCardFormsPictureChooser>(*this);
}

// Adds the file to the package's assets and stores the name the package returns, not the path the
// user chose. The picture field's writer calls this for each card it writes, so each card gets its
// own asset.
void IdeaEditorViewController::replacePicture(Card &card, const QString &path)
{
    if (!packageManager)
        return;
    const PackageResult<QString> file = packageManager->assets().addFile(path);
    if (!file.ok()) {
        // The card keeps its picture; the notice waits for the edit to end.
        const QString message = file.error().message();
        // The message is copied into the callback because `file` is gone by the time it runs. The
        // editor may be gone as well, hence the guarded pointer.
        MainQueue::shared().post([self = QPointer<IdeaEditorViewController>(this), message] {
            if (self && self->showNotice)
                self->showNotice(tr("The picture cannot be added to the document."), message);
        });
        return;
    }
    // Reached only when the file was added, so a failed import cannot leave the card pointing at a
    // missing asset.
    card.setImagePath(file.value());
}

// Shows text on the board while it is being typed: the layers of the edited cards are redrawn with
// the given text in place of the stored one. Nothing is written to the cards here; that is left to
// the text field's writer.
void IdeaEditorViewController::previewText(const AttributedString &text)
{
    if (!ideaView || !aggregatorContainer)
        return;
    // The layers are drawn at the pixel ratio of the board's window, for instance 2 on a
    // high-density screen, and at 1 without a window.
    const qreal scale = ideaView->window() ? ideaView->window()->devicePixelRatioF() : 1;
    for (ManagedObject *object : aggregatorContainer->managedObjects()) {
        const auto *card = dynamic_cast<const Card *>(object);
        if (!card)
            continue;
        // A card that has no layer on the board is passed over.
        if (IdeaComponent *layer = ideaView->cardViewOf(card))
            layer->refresh(scale, std::nullopt, &text);
    }
}

// Fills the character and prop menus from the controller's revision and registers both fields. The
// lists are read once, when the form is built. The first entry of each carries an empty value and
// stands for no choice.
void IdeaEditorViewController::addLinkPopUps()
{
    using namespace IdeaEditorFields;
    m_controls.charakter = new QComboBox;
    m_controls.charakter->addItem(loc(LocalizedString::CREATIVE_CORNER_CARDS_EDITOR_NO_CHARAKTER), QVariant());
    m_controls.props = new QComboBox;
    m_controls.props->addItem(loc(LocalizedString::CREATIVE_CORNER_CARDS_EDITOR_NO_PROPS), QVariant());
    // Without a controller the menus hold only their "none" entry, but both fields are still
    // registered, so the layout can use them.
    if (controller) {
        Revision *revision = &controller->revision();
        for (const Charakter *person : Charakter::find(revision))
            m_controls.charakter->addItem(person->fullname(),
                                          person->uniqueId().isNull() ? QVariant() : QVariant(person->uniqueId()));
        // A prop without a name is listed as "-", so that its entry can still be seen and chosen.
        for (const Props *prop : Props::find(*revision))
            m_controls.props->addItem(prop->name().isEmpty() ? QStringLiteral("-") : prop->name(),
                                      QVariant(prop->uniqueId()));
    }
    aggregatorContainer->add(std::nullopt, m_controls.charakter, charakter(), charakterWriter())
        .setActionName(QStringLiteral("Change Character"));
    aggregatorContainer->add(std::nullopt, m_controls.props, props(), propsWriter())
        .setActionName(QStringLiteral("Change Prop"));
}

// Registers the show-title switch and ties the title field to it: the plain flag getter and writer
// are wrapped so that reading or writing the flag also enables or disables the field. Both
// controls must exist already. startCardForm makes the title field, and the form itself makes the
// check box.
void IdeaEditorViewController::addTitleAndSwitch()
{
    using namespace IdeaEditorFields;
    // The two callbacks stay with the container and may outlive the line edit, so they hold it by
    // a guarded pointer.
    QPointer<QLineEdit> field = m_controls.title;
    const ObjGetter readFlag = flag(QStringLiteral("showTitle"));
    const ObjSetter writeFlag = flagWriter(QStringLiteral("showTitle"));
    aggregatorContainer->add(
        self(QStringLiteral("showTitle")), m_controls.showTitle,
        [readFlag, field](const SelectedObject &object) {
            // "1" enables the title field and any other text disables it. When the getter has no
            // value, the field stays as it was.
            const std::optional<QString> value = readFlag(object);
            if (field && value)
                field->setEnabled(*value == QStringLiteral("1"));
            return value;
        },
        [writeFlag, field](const SelectedObject &object, const std::optional<QString> &value) {
            // The flag is written before the field follows it. An empty value does not equal "1",
            // so here it disables the field, while the getter above leaves it alone.
            writeFlag(object, value);
            if (field)
                field->setEnabled(value == QStringLiteral("1"));
        });
}

// Begins every card form. It drops the controls of the form before and makes the five line edits
// that the title and geometry helpers register. It must run before a form makes controls of its
// own, since the reset would lose them. On false the form returns no rows.
bool IdeaEditorViewController::startCardForm()
{
    if (!ideaCardFormsHaveBoard(*this))
        return false;
    m_controls = {};
    m_controls.title = new QLineEdit;
    m_controls.height = new QLineEdit;
    m_controls.width = new QLineEdit;
    m_controls.x = new QLineEdit;
    m_controls.y = new QLineEdit;
    return true;
}

// The plain title field of the text, picture and title cards. The timeline registers its title
// itself, with a different writer.
void IdeaEditorViewController::addTitleField()
{
    using namespace IdeaEditorFields;
    aggregatorContainer->add(self(QStringLiteral("title")), m_controls.title, text(QStringLiteral("title")),
                             textWriter(QStringLiteral("title")), std::make_shared<Validator>(),
                             std::make_shared<SVFormatter>());
}

// Makes the colour picker as well as registering it, so it must run before the form passes
// m_controls.color to ideaCardFormsColorRows.
void IdeaEditorViewController::addBackgroundColorField()
{
    using namespace IdeaEditorFields;
    m_controls.color = new ColorPicker(CGColorSet::backgroundColors);
    aggregatorContainer->add(self(QStringLiteral("titleBackgroundColor")), m_controls.color,
                             integer(QStringLiteral("titleBackgroundColor")),
                             integerWriter(QStringLiteral("titleBackgroundColor")), std::make_shared<Validator>(),
                             std::make_shared<SVFormatter>());
}

// Registers the four geometry fields and returns their rows. As the call has this side effect, a
// form makes it once, keeps the rows in a local and places them last in its layout. `textCard`
// changes only the two size labels.
std::vector<Row> IdeaEditorViewController::geometryRows(bool textCard, double minWidth, double maxWidth,
                                                        bool heightEditable)
{
    using namespace IdeaEditorFields;
    AggregatorContainer &container = *aggregatorContainer;
    const auto whole = std::make_shared<IntFormatter>();
    // With false the height is still shown and registered, but the user cannot type in it. The
    // picture and timeline forms use this.
    m_controls.height->setEnabled(heightEditable);
    // The attribute name serves three times, as the watched field, for the getter and for the
    // writer, so one string keeps them on the same value.
    const auto field = [&](QLineEdit *control, const QString &attribute, std::shared_ptr<const Validator> validator) {
        container.add(self(attribute), control, IdeaEditorFields::geometry(attribute), geometryWriter(attribute),
                      numeric(std::move(validator)), whole);
    };
    // The height limits are the same for every form. The width limits come from the caller: 100
    // and 600 for text and title cards, 450 and 10600 for pictures and timelines.
    field(m_controls.height, QStringLiteral("height"), std::make_shared<DimensionValidator>(100, 600));
    field(m_controls.width, QStringLiteral("width"), std::make_shared<DimensionValidator>(minWidth, maxWidth));
    // Both coordinate validators take the board itself, which is one reason why startCardForm
    // refuses to build a form without it.
    field(m_controls.x, QStringLiteral("x"), std::make_shared<XCoordinateValidator>(ideaView.data()));
    field(m_controls.y, QStringLiteral("y"), std::make_shared<YCoordinateValidator>(ideaView.data()));
    return {
        Rows::title(loc(LocalizedString::EDITOR_LABEL_GEOMETRY)),
        Rows::twoValues(loc(LocalizedString::EDITOR_LABEL_SIZE),
                        loc(textCard ? LocalizedString::EDITOR_LABEL_SIZE_WIDTH : LocalizedString::EDITOR_LABEL_WIDTH),
                        loc(textCard ? LocalizedString::EDITOR_LABEL_SIZE_HEIGHT : LocalizedString::EDITOR_LABEL_HEIGHT),
                        m_controls.width, m_controls.height),
        Rows::twoValues(loc(LocalizedString::EDITOR_LABEL_POSITION), QStringLiteral("X"), QStringLiteral("Y"),
                        m_controls.x, m_controls.y),
    };
}

// --- Text card

std::vector<Row> IdeaEditorViewController::aggregatorsAndLayoutForCards()
{
    // Must come first: the lines below use the container without testing it, and the call resets
    // m_controls.
    if (!startCardForm())
        return {};
    using namespace IdeaEditorFields;
    AggregatorContainer &container = *aggregatorContainer;
    m_controls.text = new AttributedPlaceholderedTextView(120);
    m_controls.text->setPlaceholderText(loc(LocalizedString::CREATIVE_CORNER_CARDS_EDITOR_ENTER_TEXT));
    // Looks the selection up each time it is called, not when the form is built, so the popover
    // follows the current selection. Gives null when no card is selected.
    const auto firstCard = [this]() -> Card * {
        const std::vector<ManagedObject *> cards = selectedOf(SelectionObjectsKind::ideaCard);
        return cards.empty() ? nullptr : dynamic_cast<Card *>(cards.front());
    };
    m_controls.scene = new ScenePopover(
        packageManager, controller, this, {},
        [firstCard]() -> Scene * {
            Card *card = firstCard();
            return card ? card->scene() : nullptr;
        },
        [this] {
            // The edit below holds this list by reference, so it has to run before the callback
            // returns.
            const std::vector<ManagedObject *> cards = selectedOf(SelectionObjectsKind::ideaCard);
            // Emptying the choice is an edit of its own, undone on its own.
            controller->structuralEdit(QStringLiteral("Change Scene"), [&cards] {
                // Clears the scene of every selected card, although the popover reads its scene
                // from the first one only.
                for (ManagedObject *object : cards)
                    if (auto *card = dynamic_cast<Card *>(object))
                        card->setScene(nullptr);
            });
            postRelayout();
        },
        [this] { postRelayout(); });
    m_controls.size = new QComboBox;
    // The values are strings because getters and writers exchange optional strings. Each must be
    // the text of the stored integer, or the current size would not match an entry.
    m_controls.size->addItem(loc(LocalizedString::CREATIVE_CORNER_CARDS_EDITOR_CARD_SMALL), QStringLiteral("0"));
    m_controls.size->addItem(loc(LocalizedString::CREATIVE_CORNER_CARDS_EDITOR_CARD_NORMAL), QStringLiteral("1"));
    m_controls.size->addItem(loc(LocalizedString::CREATIVE_CORNER_CARDS_EDITOR_CARD_BIG), QStringLiteral("2"));
    m_controls.showTitle = new QCheckBox;

    // The card's text: its holder is the content, which clones of the card share.
    const InterestingField content{[](const SelectedObject &object) -> const ManagedObject * {
                                       const Card *card = IdeaView::cardOf(object);
                                       return card ? static_cast<const ManagedObject *>(card->cardContent())
                                                   : nullptr;
                                   },
                                   QStringLiteral("text")};
    // The last argument takes the text to previewText, while contentTextWriter does the writing.
    // No validator or formatter is given for this field.
    container.add(content, m_controls.text, contentText(), contentTextWriter(), nullptr, nullptr,
                  [self = QPointer<IdeaEditorViewController>(this)](const AttributedString &text) {
                      if (self)
                          self->previewText(text);
                  });
    const std::vector<Row> geometryBlock = geometryRows(true, 100, 600, true);
    addTitleField();
    addBackgroundColorField();
    addTitleAndSwitch();
    addLinkPopUps();
    container.add(self(QStringLiteral("size")), m_controls.size, integer(QStringLiteral("size")), sizeWriter());
    // The watched object is the card's scene with its "cards" attribute, not the card. A card
    // without a scene gives null.
    const InterestingField sceneField{[](const SelectedObject &object) -> const ManagedObject * {
                                          const Card *card = IdeaView::cardOf(object);
                                          return card ? static_cast<const ManagedObject *>(card->scene())
                                                      : nullptr;
                                      },
                                      QStringLiteral("cards")};
    container.add(sceneField, m_controls.scene, scene(), sceneWriter())
        .setActionName(QStringLiteral("Change Scene"));

    // Joins 5 content rows, 6 attribute rows, 3 colour rows and 3 geometry rows, 17 in all.
    // Geometry is last and is the only block without a closing separator.
    return ideaCardFormsJoined({
        {
            Rows::title(loc(LocalizedString::EDITOR_LABEL_CONTENTS)),
            Rows::text(loc(LocalizedString::EDITOR_LABEL_TITLE), m_controls.title),
            Rows::check(loc(LocalizedString::EDITOR_LABEL_SHOW_TITLE), m_controls.showTitle),
            Rows::attText(loc(LocalizedString::EDITOR_LABEL_DETAILS), m_controls.text),
            Rows::sep(),
        },
        ideaCardFormsAttributeRows(m_controls.charakter, m_controls.props, {Rows::scene(m_controls.scene)},
                                   {Rows::select(loc(LocalizedString::EDITOR_LABEL_SIZE), m_controls.size)}),
        ideaCardFormsColorRows(m_controls.color),
        geometryBlock,
    });
}

// --- Image card

std::vector<Row> IdeaEditorViewController::aggregatorsAndLayoutForImage()
{
    if (!startCardForm())
        return {};
    // These two are made after startCardForm, which would have cleared them, and before the calls
    // that register them.
    m_controls.showTitle = new QCheckBox;
    m_controls.image = new FileButton;
    addLinkPopUps();
    addTitleField();
    addTitleAndSwitch();
    addBackgroundColorField();
    // Nothing is shown, so every chosen file is written: one copy per card.
    aggregatorContainer->add(
        IdeaEditorFields::self(QStringLiteral("imagePath")), m_controls.image,
        [](const SelectedObject &) { return std::optional<QString>(); },
        [self = QPointer<IdeaEditorViewController>(this)](const SelectedObject &object,
                                                          const std::optional<QString> &path) {
            // Without a path, as after a cancelled or refused choice, the card keeps its picture.
            Card *card = IdeaView::cardOf(object);
            if (self && card && path)
                self->replacePicture(*card, *path);
        },
        std::make_shared<Validator>(), std::make_shared<SVFormatter>());
    // Only the width can be typed, between 450 and 10600. The height field is disabled.
    const std::vector<Row> geometryBlock = geometryRows(false, 450, 10600, false);
    return ideaCardFormsJoined({
        {
            Rows::title(loc(LocalizedString::EDITOR_LABEL_CONTENTS)),
            Rows::text(loc(LocalizedString::EDITOR_LABEL_TITLE), m_controls.title),
            Rows::check(loc(LocalizedString::EDITOR_LABEL_SHOW_TITLE), m_controls.showTitle),
            Rows::sep(),
            Rows::file(loc(LocalizedString::EDITOR_LABEL_REPLACE_IMAGE), m_controls.image),
            Rows::sep(),
        },
        ideaCardFormsAttributeRows(m_controls.charakter, m_controls.props, {}, {}),
        ideaCardFormsColorRows(m_controls.color),
        geometryBlock,
    });
}

// --- Timeline

std::vector<Row> IdeaEditorViewController::aggregatorsAndLayoutForTimeLine()
{
    if (!startCardForm())
        return {};
    using namespace IdeaEditorFields;
    AggregatorContainer &container = *aggregatorContainer;
    const auto whole = std::make_shared<IntFormatter>();
    m_controls.firstYear = new QLineEdit;
    m_controls.lastYear = new QLineEdit;
    m_controls.labels = new ManyLines(loc(LocalizedString::EDITOR_LABEL_LABELS));
    m_controls.kind = new QComboBox;
    // The values 0 to 3 are the stored subKind. The row conditions below test for 1 (labels) and 3
    // (years), so a changed value here has to be changed there too.
    m_controls.kind->addItem(loc(LocalizedString::CREATIVE_CORNER_CARDS_EDITOR_TIMELINE_PERCENTAGE), QStringLiteral("0"));
    m_controls.kind->addItem(loc(LocalizedString::CREATIVE_CORNER_CARDS_EDITOR_TIMELINE_LABELS), QStringLiteral("1"));
    m_controls.kind->addItem(loc(LocalizedString::CREATIVE_CORNER_CARDS_EDITOR_TIMELINE_MONTHS), QStringLiteral("2"));
    m_controls.kind->addItem(loc(LocalizedString::CREATIVE_CORNER_CARDS_EDITOR_TIMELINE_YEARS), QStringLiteral("3"));

    QPointer<IdeaEditorViewController> editor(this);
    // The title writer is given a callback that asks the editor's delta() for a number from the
    // card and its new title. It answers 0 once the editor is gone.
    container.add(self(QStringLiteral("title")), m_controls.title, text(QStringLiteral("title")),
                  timelineTitleWriter([editor](const Card &card, const QString &title) {
                      return editor ? editor->delta(card, title) : 0.0;
                  }));
    container.add(self(QStringLiteral("subKind")), m_controls.kind, integer(QStringLiteral("subKind")),
                  integerWriter(QStringLiteral("subKind")));
    container.add(self(QStringLiteral("labels")), m_controls.labels, text(QStringLiteral("labels")),
                  textWriter(QStringLiteral("labels")));
    const std::vector<Row> geometryBlock = geometryRows(false, 450, 10600, false);
    container.add(self(QStringLiteral("firstYear")), m_controls.firstYear, integer(QStringLiteral("firstYear")),
                  yearWriter(true), std::make_shared<YearValidator>(), whole);
    // The validator of the last year is handed the first year's line edit, so that control must
    // exist by now. The first year's own validator gets no other field.
    container.add(self(QStringLiteral("lastYear")), m_controls.lastYear, integer(QStringLiteral("lastYear")),
                  yearWriter(false), std::make_shared<YearValidator>(m_controls.firstYear), whole);

    // The labels row belongs to subKind 1 and the years row below to subKind 3, judged by the
    // first selected object. Percentage (0) and months (2) match neither.
    const Row::ShowRow ofLabels = [](const std::vector<ManagedObject *> &objects) {
        return ideaCardFormsFirstHasSubKind(objects, 1);
    };
    const Row::ShowRow ofYears = [](const std::vector<ManagedObject *> &objects) {
        return ideaCardFormsFirstHasSubKind(objects, 3);
    };
    // All 9 rows are built whatever the kind, and both conditional fields are registered. The
    // conditions pick what applies: 8 rows for labels or years, 7 for percentage or months.
    return ideaCardFormsJoined({
        {
            Rows::title(loc(LocalizedString::EDITOR_LABEL_TIMELINE)),
            Rows::select(loc(LocalizedString::EDITOR_LABEL_KIND), m_controls.kind),
            Rows::text(loc(LocalizedString::EDITOR_LABEL_TITLE), m_controls.title),
            Row(RowKind::manyLines, std::nullopt, m_controls.labels, ofLabels),
            Rows::twoValues(loc(LocalizedString::CREATIVE_CORNER_CARDS_EDITOR_TIMELINE_YEARS),
                            loc(LocalizedString::CREATIVE_CORNER_CARDS_EDITOR_TIMELINE_FIRST),
                            loc(LocalizedString::CREATIVE_CORNER_CARDS_EDITOR_TIMELINE_LAST), m_controls.firstYear,
                            m_controls.lastYear, ofYears),
            Rows::sep(),
        },
        geometryBlock,
    });
}

// --- Title card

std::vector<Row> IdeaEditorViewController::aggregatorsAndLayoutForTitleCard()
{
    // The shortest form: title, colour and geometry, with no show-title switch, so nothing here
    // disables the title field.
    if (!startCardForm())
        return {};
    addBackgroundColorField();
    // Here both sizes can be edited, each with the limits 100 and 600.
    const std::vector<Row> geometryBlock = geometryRows(false, 100, 600, true);
    addTitleField();
    return ideaCardFormsJoined({
        {
            Rows::title(loc(LocalizedString::EDITOR_LABEL_CONTENTS)),
            Rows::text(loc(LocalizedString::EDITOR_LABEL_TITLE), m_controls.title),
            Rows::sep(),
        },
        ideaCardFormsColorRows(m_controls.color),
        geometryBlock,
    });
}
