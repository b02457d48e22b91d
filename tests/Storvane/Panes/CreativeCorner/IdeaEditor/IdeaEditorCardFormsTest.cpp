/*
 * Checks the form in which the selected idea cards are edited, one set of controls for each kind
 * of card. The tests make cards, open the editor, select cards and then type, click or pick as a
 * person would. They compare three things: what the control shows, what the card stores, and how
 * many edits were made. Selecting builds the form again, so the controls are fetched after each
 * selection and not kept. The count of edits matters as much as the values, since confirming an
 * unchanged value must not add one and a change to several cards must be a single step to undo.
 */
#include "IdeaEditorTestSupport.h"

#include "Kit/Inspector/ManyLines.h"
#include "Kit/LocalUndo/TextViewLocalUndo.h"

#include "Model/Charakter.h"
#include "Model/Props.h"
#include "Model/Scene.h"
#include "Panes/CreativeCorner/IdeaEditor/IdeaEditorFields.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"
#include "Services/AttributedStringUtilities.h"
#include "Text/AttributedString.h"
#include "Text/Font.h"

#include "support/QtTestRegistry.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextCursor>

using namespace IdeaEditorTesting;

namespace {

// Opens the pop-up and clicks the item, as a person picks an entry (also the entry shown already).
void ideaCardFormsPick(QComboBox *popUp, int index)
{
    // A failed check returns from this helper only, so the calling test goes on and fails at its
    // own comparisons.
    QVERIFY(popUp);
    // The list must be open before the entry's rectangle is asked for, because an entry that has
    // not been laid out has no valid place to click.
    popUp->showPopup();
    QAbstractItemView *list = popUp->view();
    const QRect item = list->visualRect(list->model()->index(index, 0));
    QVERIFY(item.isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
}

// Returns one size for each run of equal attributes. A run without a font counts as -1, so it
// fails a comparison and is not passed over; text that cannot be read gives an empty list, which
// the caller has to check for.
std::vector<double> ideaCardFormsPointSizes(const Card *card)
{
    std::vector<double> sizes;
    const std::optional<AttributedString> text = AttributedStringUtilities::toAttributedString(card->cardContent()->text());
    if (!text)
        return sizes;
    for (const AttributedString::Run &run : text->runs())
        sizes.push_back(run.attributes.font ? run.attributes.font->pointSize : -1);
    return sizes;
}

// Reads the stored text without its styling. The substitute for unreadable content equals no
// expected text, so a comparison fails and shows the reason in its message.
QString ideaCardFormsText(const Card *card)
{
    const std::optional<AttributedString> text = AttributedStringUtilities::toAttributedString(card->cardContent()->text());
    return text ? text->string() : QStringLiteral("<not rtf>");
}

// Reads what the card's view on the board shows, which can differ from the stored text while
// somebody is typing. The cast gives null when the card has no view or one of another type.
QString ideaCardFormsLayerText(EditorWorld &w, const Card *card)
{
    auto *layer = dynamic_cast<CardLayer *>(w.ideaView().cardViewOf(card));
    if (!layer || !layer->bodyText().attString())
        return QStringLiteral("<no layer text>");
    return layer->bodyText().attString()->string();
}

} // namespace

class IdeaEditorCardFormsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The link fields read a card's character, props and scene as unique ids and write them back: an
    // empty id or one that names nothing unlinks the card, and a selected object that is no card reads
    // as nothing and is left alone.
    void linkFieldsReadAndWriteUniqueIds()
    {
        EditorWorld w;
        Card *card = w.card({CardKind::vanilla, QStringLiteral("Clue")});
        Charakter *mara = newCharakter(w.context(), &w.revision());
        Props *ledger = newProps(w.context(), &w.revision(), QStringLiteral("Ledger"));
        // The scene gets its revision and unique id by hand, since the writer has to find it by
        // that id.
        Scene *quay = w.context().insert<Scene>();
        quay->setRevision(&w.revision());
        quay->setUniqueId(QStringLiteral("scene-quay"));
        const struct
        {
            const char *name;
            ObjGetter read;
            ObjSetter write;
            ManagedObject *linked;
            QString id;
            // Reads the link from the card itself, so that a write is confirmed by the model and
            // not only by the matching read function.
            std::function<ManagedObject *()> current;
        } links[] = {
            {"character", IdeaEditorFields::charakter(), IdeaEditorFields::charakterWriter(), mara, mara->uniqueId(),
             [card] { return card->charakter(); }},
            {"props", IdeaEditorFields::props(), IdeaEditorFields::propsWriter(), ledger, ledger->uniqueId(),
             [card] { return card->props(); }},
            {"scene", IdeaEditorFields::scene(), IdeaEditorFields::sceneWriter(), quay, quay->uniqueId(),
             [card] { return card->scene(); }},
        };
        const SelectedObject asCard(static_cast<ManagedObject *>(card));
        // The ledger serves two purposes: it is the prop to be linked, and it is the selected
        // object that is no card.
        const SelectedObject notACard(static_cast<ManagedObject *>(ledger));
        for (const auto &link : links) {
            const QString &id = link.id;
            QVERIFY2(!id.isEmpty(), link.name);
            // An unlinked card reads as an empty string that is present, while an object that is
            // no card gives no value at all. The two results must stay distinct.
            QVERIFY2(link.read(asCard) == QString(), link.name);
            QVERIFY2(!link.read(notACard).has_value(), link.name);
            link.write(asCard, id);
            QVERIFY2(link.current() == link.linked, link.name);
            QVERIFY2(link.read(asCard) == id, link.name);
            link.write(asCard, QStringLiteral("no such id"));
            QVERIFY2(link.current() == nullptr, link.name);
            // Links the card again, so that the empty id on the next line has something to remove.
            link.write(asCard, id);
            link.write(asCard, QString());
            QVERIFY2(link.current() == nullptr, link.name);
            // The id is a valid one here. If the writer took any object for a card, the link would
            // turn up where the next line expects none.
            link.write(notACard, id);
            QVERIFY2(link.current() == nullptr, link.name);
        }
    }

    void dimensionAndCoordinateFieldsAreBounded()
    {
        EditorWorld w;
        Card *text = w.card({CardKind::vanilla, QStringLiteral("Clue"), 0, 0, 220, 150});
        Card *picture = w.card({CardKind::image, QStringLiteral("Map"), 400, 0, 600, 300});
        w.open();
        // The bounds for x and y come from the size of the board, three times its width or height
        // in either direction, so they can be computed only once the editor is open. A board 500
        // wide would allow x from -1500 to 1500.
        const QString xLimit = QString::number(3 * w.ideaView().width());
        const QString yLimit = QString::number(3 * w.ideaView().height());
        const struct
        {
            const char *name;
            SelectionObjectsKind kind;
            Card *card;
            const char *field;
            QString typed;
            QString shown;
            // The value stored after the bounds are applied. A text card typed as 50 wide becomes
            // 100 and as 5000 becomes 600; a picture is held between 450 and 10600. The fraction
            // of 120.7 is cut off, giving 120.
            float stored;
        } cases[] = {
            {"text width low", SelectionObjectsKind::ideaCard, text, "width", QStringLiteral("50"), QStringLiteral("100"), 100},
            {"text width high", SelectionObjectsKind::ideaCard, text, "width", QStringLiteral("5000"), QStringLiteral("600"), 600},
            {"text height", SelectionObjectsKind::ideaCard, text, "height", QStringLiteral("333"), QStringLiteral("333"), 333},
            {"image width low", SelectionObjectsKind::ideaImage, picture, "width", QStringLiteral("300"), QStringLiteral("450"), 450},
            {"image width high", SelectionObjectsKind::ideaImage, picture, "width", QStringLiteral("20000"), QStringLiteral("10600"), 10600},
            {"x far left", SelectionObjectsKind::ideaCard, text, "x", QStringLiteral("-999999"), QStringLiteral("-") + xLimit, -xLimit.toFloat()},
            {"x far right", SelectionObjectsKind::ideaImage, picture, "x", QStringLiteral("999999"), xLimit, xLimit.toFloat()},
            {"y far down", SelectionObjectsKind::ideaCard, text, "y", QStringLiteral("-999999"), QStringLiteral("-") + yLimit, -yLimit.toFloat()},
            {"y inside", SelectionObjectsKind::ideaCard, text, "y", QStringLiteral("120.7"), QStringLiteral("120"), 120},
        };
        // The cases run one after another on the same two cards, so each starts from what the one
        // before left. Consecutive cases for one field must end at different values, because
        // entering the number already stored makes no edit and the count below would fail.
        for (const auto &c : cases) {
            w.select(c.kind, {c.card}, 1);
            // Fetched anew for each case, since selecting a card of another kind brings up another
            // form with its own fields.
            const IdeaEditorViewController::Controls &controls = w.editor->controls();
            QLineEdit *field = QString::fromLatin1(c.field) == QStringLiteral("width")  ? controls.width.data()
                               : QString::fromLatin1(c.field) == QStringLiteral("height") ? controls.height.data()
                               : QString::fromLatin1(c.field) == QStringLiteral("x")      ? controls.x.data()
                                                                                          : controls.y.data();
            const int before = w.edits;
            w.type(field, c.typed);
            QVERIFY2(field->text() == c.shown, qPrintable(QStringLiteral("%1: shows %2").arg(QLatin1String(c.name), field->text())));
            // The field's name picks the control above and is also the key under which the card
            // stores the value.
            QVERIFY2(c.card->value(QLatin1String(c.field)).toFloat() == c.stored, c.name);
            // One confirmed entry is one edit, also when the typed number had to be brought within
            // its bounds first.
            QVERIFY2(w.edits == before + 1, c.name);
        }
        // The picture's height is shown, not edited.
        w.select(SelectionObjectsKind::ideaImage, {picture}, 1);
        // The width was changed twice in the cases above, and the height still reads as it was
        // made.
        QCOMPARE(w.editor->controls().height->text(), QStringLiteral("300"));
        QVERIFY(!w.editor->controls().height->isEnabled());
    }

    void confirmingTheShownNumberWritesNothing()
    {
        EditorWorld w;
        Card *text = w.card({CardKind::vanilla, QStringLiteral("Clue"), 10, 20, 220, 150});
        w.open();
        w.select(SelectionObjectsKind::ideaCard, {text}, 1);
        // Drops the changes recorded while the card was made and the editor opened, so that only
        // the typing counts.
        w.recorder.changed.clear();
        w.type(w.editor->controls().height, QStringLiteral("150"));
        // The text differs from "220" but the number does not, so the comparison has to be made on
        // values and not on strings.
        w.type(w.editor->controls().width, QStringLiteral("220.0"));
        w.type(w.editor->controls().x, QStringLiteral("10"));
        // Covers the x field as well, which the checks of the recorder below leave out.
        QCOMPARE(w.edits, 0);
        QVERIFY(!w.recorder.wrote(text, QStringLiteral("height")));
        QVERIFY(!w.recorder.wrote(text, QStringLiteral("width")));
        QCOMPARE(text->height(), 150.0f);
    }

    void yearsStayInOrder()
    {
        EditorWorld w;
        Card *timeline = w.card({CardKind::timeline, QStringLiteral("Ages"), 0, 0, 800, 100});
        w.world.mainController().structuralEdit(QStringLiteral("Change"), [timeline] { timeline->setSubKind(3); });
        w.open();
        w.select(SelectionObjectsKind::ideaTimeline, {timeline}, 1);
        const struct
        {
            bool first;
            QString typed;
            qint64 firstYear;
            // A first year beyond the last one changes places with it: 2100 gives 2000 to 2100. A
            // last year before the first does not; it stops one year after, so 1800 gives 1901.
            // Years are held between 0 and 6000 before that: 9000 as the first year becomes 6000
            // and then changes places with 2000.
            qint64 lastYear;
        } cases[] = {
            {true, QStringLiteral("1950"), 1950, 2000}, {true, QStringLiteral("2100"), 2000, 2100},
            {true, QStringLiteral("-500"), 0, 2000},    {false, QStringLiteral("1800"), 1900, 1901},
            {false, QStringLiteral("7000"), 1900, 6000}, {true, QStringLiteral("9000"), 2000, 6000},
            {false, QStringLiteral("1975"), 1900, 1975},
        };
        for (const auto &c : cases) {
            // Puts the range back to 1900 to 2000 before each case, so that the results do not
            // depend on the order of the table.
            w.world.mainController().structuralEdit(QStringLiteral("Change"), [timeline] {
                timeline->setFirstYear(1900);
                timeline->setLastYear(2000);
            });
            w.settle();
            // Makes sure that the form has taken over the restored range before something is typed
            // into it.
            QCOMPARE(w.editor->controls().firstYear->text(), QStringLiteral("1900"));
            w.type(c.first ? w.editor->controls().firstYear : w.editor->controls().lastYear, c.typed);
            QVERIFY2(timeline->firstYear() == c.firstYear && timeline->lastYear() == c.lastYear,
                     qPrintable(QStringLiteral("%1 typed %2: %3 to %4")
                                    .arg(c.first ? "first" : "last", c.typed)
                                    .arg(timeline->firstYear())
                                    .arg(timeline->lastYear())));
        }
    }

    void aTimelineTitleWidensTheBarAroundItsCentre()
    {
        EditorWorld w;
        Card *timeline = w.card({CardKind::timeline, QString(), 100, 0, 600, 100});
        w.open();
        w.select(SelectionObjectsKind::ideaTimeline, {timeline}, 1);
        // The width a new title needs, measured against the title the card has now, which is empty
        // here. The figures in this test fit 6 for each character plus 40: ten characters give 60
        // + 40 = 100, five give 30 + 40 = 70.
        QCOMPARE(w.editor->delta(*timeline, QStringLiteral("abcdefghij")), 100.0);
        w.type(w.editor->controls().title, QStringLiteral("abcdefghij")); // 60 wide
        QCOMPARE(timeline->title(), QStringLiteral("abcdefghij"));
        QCOMPARE(timeline->width(), 700.0f);
        // Half of the added width goes to each side: x moves from 100 to 50 while the width grows
        // by 100, so the centre stays at 400.
        QCOMPARE(timeline->x(), 50.0f);
        QCOMPARE(w.editor->controls().width->text(), QStringLiteral("700"));
        // Title, width and position come back together, so they were written as one step.
        w.undo();
        QCOMPARE(timeline->title(), QString());
        QCOMPARE(timeline->width(), 600.0f);
        QCOMPARE(timeline->x(), 100.0f);
        // Replacing a title by one as wide changes nothing but the title.
        w.type(w.editor->controls().title, QStringLiteral("abcde"));
        w.type(w.editor->controls().title, QStringLiteral("vwxyz"));
        // From the empty title, "abcde" adds 70 to the 600 and moves x by 35, from 100 to 65. The
        // second title is equally wide, so its difference is zero and both numbers stay.
        QCOMPARE(timeline->width(), 670.0f);
        QCOMPARE(timeline->x(), 65.0f);
    }

    void theSizePopUpReFontsTheTextAndKeepsIt()
    {
        EditorWorld w;
        Card *rtf = w.card({CardKind::vanilla, QStringLiteral("Styled")});
        // This card is given plain text without any styling on the next lines, as opposed to the
        // first one, which keeps the content it was made with.
        Card *plain = w.card({CardKind::vanilla, QStringLiteral("Dropped"), 300, 0});
        w.world.mainController().structuralEdit(QStringLiteral("Change"),
            [plain] { plain->cardContent()->setText(QStringLiteral("Dropped from the outline")); });
        w.open();
        const struct
        {
            Card *card;
            QString text;
        } cards[] = {{rtf, QStringLiteral("Nobody saw the boat leave.")}, {plain, QStringLiteral("Dropped from the outline")}};
        for (const auto &c : cards) {
            w.select(SelectionObjectsKind::ideaCard, {c.card}, 1);
            // The round ends at 1, the size that the check after the loop picks a second time.
            for (int size : {0, 2, 1}) {
                ideaCardFormsPick(w.editor->controls().size, size);
                w.settle();
                QCOMPARE(c.card->size(), qint64(size));
                QCOMPARE(ideaCardFormsText(c.card), c.text);
                // Having sizes at all means that the content can be read as styled text, so a pick
                // must also have converted the card that held plain text.
                const std::vector<double> sizes = ideaCardFormsPointSizes(c.card);
                QVERIFY(!sizes.empty());
                // Every run must have the new size, not just the first. The entries 0, 1 and 2
                // stand for 9, 11 and 13 points.
                for (double points : sizes)
                    QCOMPARE(points, 2.0 * size + 9);
            }
            // The size the card has already: nothing is written.
            const int before = w.edits;
            // Keeps the stored form with its styling, so the comparison would also notice text
            // that was written again with other attributes.
            const QString stored = c.card->cardContent()->text();
            ideaCardFormsPick(w.editor->controls().size, 1);
            w.settle();
            QCOMPARE(w.edits, before);
            QCOMPARE(c.card->cardContent()->text(), stored);
        }
    }

    void typingPreviewsOnTheBoardAndWritesWhenEditingEnds()
    {
        EditorWorld w;
        Card *first = w.card({CardKind::vanilla, QStringLiteral("Clue")});
        Card *second = w.card({CardKind::vanilla, QStringLiteral("Lie"), 300, 0});
        // Stays unselected throughout and shows that neither the preview nor the writing reaches
        // cards outside the selection.
        Card *other = w.card({CardKind::vanilla, QStringLiteral("Other"), -300, 0});
        w.open();
        w.select(SelectionObjectsKind::ideaCard, {first, second}, 1);
        const QString stored = first->cardContent()->text();
        AttributedPlaceholderedTextView *view = w.editor->controls().text;
        QVERIFY(view);
        view->setFocus(Qt::OtherFocusReason);
        // Puts the cursor behind the existing text, so that the typed word is appended and the
        // expected string is known.
        view->moveCursor(QTextCursor::End);
        QTest::keyClicks(view, QStringLiteral(" Hidden"));
        const QString typed = QStringLiteral("Nobody saw the boat leave. Hidden");
        // While typing goes on, both selected cards show the new text on the board, but the stored
        // text and the number of edits stay as they were.
        QCOMPARE(ideaCardFormsLayerText(w, first), typed);
        QCOMPARE(ideaCardFormsLayerText(w, second), typed);
        QCOMPARE(ideaCardFormsLayerText(w, other), QStringLiteral("Nobody saw the boat leave."));
        QCOMPARE(first->cardContent()->text(), stored);
        QCOMPARE(w.edits, 0);

        // Empties the record just before editing ends, so that what it holds afterwards comes from
        // that moment alone.
        w.recorder.changed.clear();
        w.editor->controls().title->setFocus(Qt::OtherFocusReason); // editing ends
        w.settle();
        QCOMPARE(ideaCardFormsText(first), typed);
        QCOMPARE(ideaCardFormsText(second), typed);
        QCOMPARE(ideaCardFormsText(other), QStringLiteral("Nobody saw the boat leave."));
        // Two cards were written in one edit, so a single undo is enough to take the typing back.
        QCOMPARE(w.edits, 1);
        QVERIFY(w.recorder.wrote(first->cardContent(), QStringLiteral("text")));
        QVERIFY(!w.recorder.wrote(other->cardContent(), QStringLiteral("text")));
        w.undo();
        QCOMPARE(ideaCardFormsText(first), QStringLiteral("Nobody saw the boat leave."));
    }

    // The text field of the card form invites the text with a grey hint, which never becomes the text.
    void theTextFieldHintsWithoutWritingTheHint()
    {
        EditorWorld w;
        Card *card = w.card({CardKind::vanilla, QStringLiteral("Blank")});
        w.open();
        w.select(SelectionObjectsKind::ideaCard, {card}, 1);
        AttributedPlaceholderedTextView *view = w.editor->controls().text;
        QVERIFY(view);
        QCOMPARE(view->placeholderText(), loc(LocalizedString::CREATIVE_CORNER_CARDS_EDITOR_ENTER_TEXT));
        // The hint belongs to the view and not to its document, so reading the text back must not
        // return it.
        QVERIFY(!view->toPlainText().contains(view->placeholderText()));
    }

    void theShowTitleSwitchTurnsTheTitleFieldOff()
    {
        EditorWorld w;
        Card *first = w.card({CardKind::vanilla, QStringLiteral("Clue")});
        Card *second = w.card({CardKind::vanilla, QStringLiteral("Lie"), 300, 0});
        w.open();
        w.select(SelectionObjectsKind::ideaCard, {first}, 1);
        QCheckBox *showTitle = w.editor->controls().showTitle;
        QVERIFY(showTitle->isChecked());
        // Clicks near the left edge, where the box is drawn. The middle of a wide check box can
        // lie beyond its label, where a click does not toggle it.
        QTest::mouseClick(showTitle, Qt::LeftButton, {}, QPoint(8, showTitle->height() / 2));
        w.settle();
        QVERIFY(!first->showTitle());
        QVERIFY(!w.editor->controls().title->isEnabled());
        // The switch belongs to the single card: selecting another one whose title is shown turns
        // the field on again.
        w.select(SelectionObjectsKind::ideaCard, {second}, 1);
        QVERIFY(w.editor->controls().title->isEnabled());
    }

    void replacingThePictureCopiesItOrSaysWhyNot()
    {
        EditorWorld w;
        Card *picture = w.card({CardKind::image, QStringLiteral("Map"), 0, 0, 600, 300});
        // Gives the card a recognizable path, so that the failed and the cancelled attempt can be
        // seen to leave it alone.
        w.world.mainController().structuralEdit(QStringLiteral("Change"), [picture] { picture->setImagePath(QStringLiteral("old.png")); });
        w.open();
        w.select(SelectionObjectsKind::ideaImage, {picture}, 1);
        // The folder and its files are removed when this object goes out of scope, which leaves
        // nothing behind after the test.
        QTemporaryDir folder;
        const QString good = folder.filePath(QStringLiteral("harbour.png"));
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(good));
        const QString bad = folder.filePath(QStringLiteral("broken.png"));
        {
            // The surrounding block closes the file at its end, so the content is on disk before
            // the button is clicked. The name ends like a picture's but the content is none, so
            // the suffix alone must not be enough.
            QFile file(bad);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("this is no picture");
        }
        FileButton *button = w.editor->controls().image;
        QVERIFY(button);

        // The chooser returns this answer in place of a person picking a file, so it has to be set
        // before the click.
        w.chooser->answer = bad;
        QTest::mouseClick(button, Qt::LeftButton);
        w.settle();
        QCOMPARE(picture->imagePath(), QStringLiteral("old.png"));
        QCOMPARE(w.notices.size(), 1);
        QCOMPARE(w.edits, 0);

        // No answer stands for a cancelled choice. It changes nothing and gives no notice either:
        // the count is still 1 at the end of the test.
        w.chooser->answer = std::nullopt;
        QTest::mouseClick(button, Qt::LeftButton);
        w.settle();
        QCOMPARE(picture->imagePath(), QStringLiteral("old.png"));

        w.chooser->answer = good;
        QTest::mouseClick(button, Qt::LeftButton);
        w.settle();
        const QString copied = picture->imagePath();
        QVERIFY(copied != QStringLiteral("old.png"));
        QVERIFY(copied.endsWith(QStringLiteral(".png")));
        // Choosing the same file a second time makes another copy under a new name, so it counts
        // as a second edit although the picture looks the same.
        QTest::mouseClick(button, Qt::LeftButton);
        w.settle();
        QVERIFY(picture->imagePath() != copied);
        QCOMPARE(w.edits, 2);
        QCOMPARE(w.notices.size(), 1);
        // Replacing the picture does not move the card.
        QCOMPARE(picture->x(), 0.0f);
    }

    void characterAndPropPopUpsLinkTheCards()
    {
        EditorWorld w;
        Card *text = w.card({CardKind::vanilla, QStringLiteral("Clue")});
        Card *picture = w.card({CardKind::image, QStringLiteral("Map"), 400, 0, 600, 300});
        Charakter *mara = newCharakter(w.context(), &w.revision());
        Props *ledger = newProps(w.context(), &w.revision(), QStringLiteral("Ledger"));
        // The name is set before the editor opens, since the pop-up's entries are collected when
        // the form is built.
        w.world.mainController().structuralEdit(QStringLiteral("Change"), [mara] { mara->setName(QStringLiteral("Mara Quist")); });
        w.open();
        const struct
        {
            SelectionObjectsKind kind;
            Card *card;
        } forms[] = {{SelectionObjectsKind::ideaCard, text}, {SelectionObjectsKind::ideaImage, picture}};
        for (const auto &form : forms) {
            w.select(form.kind, {form.card}, 1);
            QComboBox *people = w.editor->controls().charakter;
            QComboBox *things = w.editor->controls().props;
            QCOMPARE(people->currentIndex(), 0);
            // The list shows characters in capitals, and findText compares exactly and with regard
            // to case by default, so the name has to be searched for in that form. Props are
            // listed as they are written.
            const int maraAt = people->findText(QStringLiteral("MARA QUIST"));
            const int ledgerAt = things->findText(QStringLiteral("Ledger"));
            // Entry 0 stands for no link, so a real entry must lie above it. The check also rules
            // out -1, which findText returns when nothing matches.
            QVERIFY(maraAt > 0 && ledgerAt > 0);
            ideaCardFormsPick(people, maraAt);
            ideaCardFormsPick(things, ledgerAt);
            w.settle();
            QCOMPARE(form.card->charakter(), mara);
            QCOMPARE(form.card->props(), ledger);
            // Removes the character alone; the prop linked by the other pop-up has to stay.
            ideaCardFormsPick(people, 0);
            w.settle();
            QCOMPARE(form.card->charakter(), nullptr);
            QCOMPARE(form.card->props(), ledger);
        }
        // A character made after the form was built is listed when the form is built again.
        const int before = w.editor->controls().charakter->count();
        Charakter *jonas = newCharakter(w.context(), &w.revision());
        w.world.mainController().structuralEdit(QStringLiteral("Change"), [jonas] { jonas->setName(QStringLiteral("Jonas")); });
        w.settle();
        // Settling alone does not add the new name, because the open form keeps the list it was
        // built with.
        QCOMPARE(w.editor->controls().charakter->count(), before);
        // The picture was selected last in the loop, so this is a change to another card and
        // another form. Both forms list the same characters, which is why the earlier count can
        // serve for comparison.
        w.select(SelectionObjectsKind::ideaCard, {text}, 1);
        QCOMPARE(w.editor->controls().charakter->count(), before + 1);
    }

    void aTitleCardsHeightIsEditableWithinItsBounds()
    {
        EditorWorld w;
        Card *heading = w.card({CardKind::title, QStringLiteral("Act one"), 0, 0, 300, 120});
        w.open();
        w.select(SelectionObjectsKind::ideaTitleCard, {heading}, 1);
        const struct
        {
            QString typed;
            float stored;
        } cases[] = {{QStringLiteral("50"), 100}, {QStringLiteral("700"), 600}, {QStringLiteral("240"), 240}};
        // The height is held between 100 and 600, so 50 becomes 100 and 700 becomes 600, while 240
        // is kept as typed.
        for (const auto &c : cases) {
            w.type(w.editor->controls().height, c.typed);
            QCOMPARE(heading->height(), c.stored);
        }
        // Its title changes no width.
        w.type(w.editor->controls().title, QStringLiteral("Act one, the harbour"));
        QCOMPARE(heading->title(), QStringLiteral("Act one, the harbour"));
        // Differs from a timeline, whose bar grows with its title.
        QCOMPARE(heading->width(), 300.0f);
    }

    void twoPicturesGetACopyEach()
    {
        EditorWorld w;
        Card *first = w.card({CardKind::image, QStringLiteral("Map"), 0, 0, 600, 300});
        Card *second = w.card({CardKind::image, QStringLiteral("Quay"), 700, 0, 600, 300});
        w.open();
        // Both pictures are selected, so one click with one chosen file has to serve two cards.
        w.select(SelectionObjectsKind::ideaImage, {first, second}, 1);
        QTemporaryDir folder;
        const QString good = folder.filePath(QStringLiteral("harbour.jpg"));
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(good));
        w.chooser->answer = good;
        QTest::mouseClick(w.editor->controls().image, Qt::LeftButton);
        w.settle();
        QVERIFY(first->imagePath().endsWith(QStringLiteral(".jpg")));
        QVERIFY(second->imagePath().endsWith(QStringLiteral(".jpg")));
        // Each card refers to a file of its own, although both copies come from the same source.
        QVERIFY(first->imagePath() != second->imagePath());
        // Both paths are written in one edit, and the single undo below therefore takes the
        // replacement back as a whole.
        QCOMPARE(w.edits, 1);
        w.undo();
        QVERIFY(first->imagePath().isEmpty());
    }

    void labelLinesAreWrittenJoined()
    {
        EditorWorld w;
        Card *timeline = w.card({CardKind::timeline, QStringLiteral("Acts"), 0, 0, 800, 100});
        w.world.mainController().structuralEdit(QStringLiteral("Change"), [timeline] {
            timeline->setSubKind(1);
            // The labels are stored as one string with a line break between them; the form splits
            // it and offers one field for each line.
            timeline->setLabels(QStringLiteral("One\nTwo"));
        });
        w.open();
        w.select(SelectionObjectsKind::ideaTimeline, {timeline}, 1);
        ManyLines *labels = w.editor->controls().labels;
        QVERIFY(labels && labels->isVisibleTo(w.host.get()));
        QCOMPARE(labels->textFields.size(), 2);
        QLineEdit *second = labels->textFields.at(1);
        second->setFocus(Qt::OtherFocusReason);
        // Selects the old label so that the typed word replaces it and is not added to it.
        second->selectAll();
        QTest::keyClicks(second, QStringLiteral("Three"));
        // The tab key leaves the field, which ends the editing and causes the write. All lines are
        // joined again, so the untouched first label must come through unchanged.
        QTest::keyClick(second, Qt::Key_Tab);
        w.settle();
        QCOMPARE(timeline->labels(), QStringLiteral("One\nThree"));
    }
};

STORVANE_QTEST(IdeaEditorCardFormsTest)

#include "IdeaEditorCardFormsTest.moc"
