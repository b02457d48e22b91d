/*
 * Checks the format assistant, a window that walks through the script paragraph by paragraph to
 * assign formats and can also reformat the whole script in bulk. Tests open it from the view, work
 * its pop-up, check boxes and buttons or call its methods directly, then look at item types, the
 * script and the selection. The pop-up's entries come from the document template's items, which
 * some tests change under a guard that puts them back. A bulk run reports through an alert, and
 * tests that get one click it away.
 */
#include "FindToolsTestSupport.h"

#include "support/QtTestRegistry.h"

#include "Editor/EditorController.h"
#include "Editor/EditorSelecting.h"
#include "Model/BaseItem.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "Package/PackageManager.h"
#include "Services/Localization.h"
#include "Templates/Template.h"
#include "Templates/TemplateItem.h"
#include "EditorView/EditorView.h"
#include "EditorView/FormatAssistant.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The three paragraphs read like a character and dialogue but are all general, so an assigned
// format shows as a change of type.
const QString plainScript = uR"x(
S
  H "INT. OFFICE - DAY"
  G "ANNA"
  G "Where were you?"
  G "I was out."
)x"_s;

QStringList names(const QList<std::shared_ptr<TemplateItem>> &items)
{
    QStringList all;
    for (const auto &item : items)
        all << item->name;
    return all;
}

QStringList buttonTexts(const QMessageBox &box)
{
    QStringList texts;
    for (QAbstractButton *button : box.buttons())
        texts << button->text();
    return texts;
}

// The document's template items, put back when the test ends.
class TemplateItemsKept
{
public:
    // Copies the list but not the items it points to, so adding and removing entries is undone at
    // the end while a change inside an item would not be. m_template has to be declared before
    // m_items, whose initial value is read through it.
    explicit TemplateItemsKept(FindWorld &world)
        : m_template(world.controller->packageManager().documentTemplate())
        , m_items(m_template->items)
    {
    }
    ~TemplateItemsKept() { m_template->items = m_items; }
    QList<std::shared_ptr<TemplateItem>> &items() { return m_template->items; }

private:
    std::shared_ptr<Template> m_template;
    QList<std::shared_ptr<TemplateItem>> m_items;
};

} // namespace

class FormatAssistantTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void thePopUpOffersTheSixKindsInTemplateOrder()
    {
        FindWorld world(plainScript);
        TemplateItemsKept kept(world);
        const qsizetype shot = names(kept.items()).indexOf(u"Shot"_s);
        // indexOf gives -1 when there is no such name, and the insertion below would then go to
        // the front of the list.
        QVERIFY(shot > 0);
        // A custom item that extends Dialogue. It must appear under its own name right behind
        // Shot, which shows that the pop-up follows the template's order and doesn't group entries
        // by kind.
        kept.items().insert(shot + 1, std::make_shared<TemplateItem>(u"Whisper"_s, u"Dialogue"_s, false));
        world.view->openFormatAssistant();
        FormatAssistant *assistant = FormatAssistant::existing(*world.view);
        QVERIFY(assistant);
        QVERIFY(assistant->formatAssistantWindow->isVisible());
        const QStringList expected{u"IntExt"_s,     u"General"_s, u"Character"_s, u"Parenthetical"_s, u"Dialogue"_s,
                                   u"Transition"_s, u"Shot"_s,    u"Whisper"_s,   u"Title"_s};
        QCOMPARE(names(assistant->formatAssistantItems()), expected);
        QCOMPARE(assistant->formatAssistantPopup->count(), int(expected.size()));
        for (int entry = 0; entry < assistant->formatAssistantPopup->count(); ++entry)
            QCOMPARE(assistant->formatAssistantPopup->itemText(entry), locDirectlyItemName(expected[entry]));
        QCOMPARE(assistant->formatAssistantPopup->currentIndex(), 0);
        QVERIFY(assistant->assignButton->isEnabled());

        // Loaded once: opening again shows the same window.
        QDialog *window = assistant->formatAssistantWindow;
        world.view->openFormatAssistant();
        QCOMPARE(FormatAssistant::existing(*world.view)->formatAssistantWindow.data(), window);
    }

    // Opening widens the caret inside ANNA to the whole paragraph. Each Assign changes the
    // selected paragraph's type and selects the next one whole, while Back and Skip move the
    // selection without touching a type.
    void assignMovesOnSkipAndBackStep()
    {
        FindWorld world(plainScript);
        world.controller->selecting().select(*world.itemWithText(u"ANNA"_s), 2, true);
        world.view->openFormatAssistant();
        FormatAssistant &assistant = *FormatAssistant::existing(*world.view);
        QCOMPARE(world.selectionText(), u"ANNA[0,4]"_s);
        QVERIFY(!saveScreenWithTool(*world.window, *assistant.formatAssistantWindow, u"FormatAssistant"_s).isEmpty());

        const QStringList entries = names(assistant.formatAssistantItems());
        assistant.formatAssistantPopup->setCurrentIndex(int(entries.indexOf(u"Character"_s)));
        assistant.assignButton->click();
        QCOMPARE(world.itemWithText(u"ANNA"_s)->type(), ItemType::persona);
        QCOMPARE(world.selectionText(), u"Where were you?[0,15]"_s);

        assistant.formatAssistantPopup->setCurrentIndex(int(entries.indexOf(u"Dialogue"_s)));
        assistant.assignButton->click();
        QCOMPARE(world.itemWithText(u"Where were you?"_s)->type(), ItemType::dialog);
        QCOMPARE(world.selectionText(), u"I was out.[0,10]"_s);

        assistant.backButton->click();
        QCOMPARE(world.selectionText(), u"Where were you?[0,15]"_s);
        assistant.skipButton->click();
        QCOMPARE(world.selectionText(), u"I was out.[0,10]"_s);
        // The last paragraph was reached twice, by Assign and by Skip, and is still general
        // because nothing was assigned to it.
        QCOMPARE(world.itemWithText(u"I was out."_s)->type(), ItemType::general);

        assistant.closeButton->click();
        QVERIFY(!assistant.formatAssistantWindow->isVisible());
    }

    void anEmptyPopUpDisablesAssign()
    {
        FindWorld world(plainScript);
        TemplateItemsKept kept(world);
        // Removes by the kind an item extends and not by its name, so that custom items of these
        // kinds go as well.
        kept.items().removeIf([](const std::shared_ptr<TemplateItem> &item) {
            return QStringList{u"IntExt"_s, u"General"_s, u"Persona"_s, u"Parenthetical"_s, u"Dialogue"_s, u"Title"_s}
                .contains(item->extends);
        });
        // Some items have to remain, or the empty pop-up would only show that the template is
        // empty and not that the kinds are filtered.
        QVERIFY(!kept.items().isEmpty());
        world.controller->selecting().select(*world.itemWithText(u"ANNA"_s), 0, true);
        world.view->openFormatAssistant();
        FormatAssistant &assistant = *FormatAssistant::existing(*world.view);
        QCOMPARE(assistant.formatAssistantPopup->count(), 0);
        QVERIFY(assistant.formatAssistantItems().isEmpty());
        QVERIFY(!assistant.assignButton->isEnabled());
        const QString before = world.script();
        // A disabled button ignores clicks, so the method is called directly to show that it does
        // nothing without an entry. The selection doesn't move on either.
        assistant.doFormatAssistHere();
        QCOMPARE(world.script(), before);
        QCOMPARE(world.itemWithText(u"ANNA"_s)->type(), ItemType::general);
        QCOMPARE(world.selectionText(), u"ANNA[0,4]"_s);
    }

    void upperCaseOptionsCountOnlyWithTheirSwitch()
    {
        FindWorld world(u"S\n  H \"INT. OFFICE - DAY\"\n  G \"BOB\"\n  G \"Hi there.\"\n"_s);
        world.view->openFormatAssistant();
        FormatAssistant &assistant = *FormatAssistant::existing(*world.view);
        QVERIFY(!assistant.formatAssistantTransformUppercasedSceneCharacter->isEnabled());
        assistant.formatAssistantTransformUppercasedSceneHeader->setChecked(true);
        // setChecked works on a disabled check box where a click would not. The option is thus
        // checked while its switch is off, and the bulk run must still ignore it.
        assistant.formatAssistantTransformUppercasedSceneCharacter->setChecked(true);
        assistant.formatAssistantTransformUppercasedSceneCharacterAndDialog->setChecked(true);
        assistant.bulkButton->click();
        QCOMPARE(world.itemWithText(u"BOB"_s)->type(), ItemType::general);
        QMessageBox *alert = assistant.bulkResultAlert();
        QVERIFY(alert);
        QVERIFY(alert->isVisible());
        QCOMPARE(alert->text(), loc(LocalizedString::FORMAT_ASSISTANT_MESSAGE_NO_CHANGES));
        QCOMPARE(alert->informativeText(), loc(LocalizedString::FORMAT_ASSISTANT_INFORMATIVE_TEXT_NO_CHANGES));
        QCOMPARE(buttonTexts(*alert), QStringList{loc(LocalizedString::FORMAT_ASSISTANT_OK)});
        // The first alert is closed and its events are handled before the next run, so the alert
        // read further down belongs to that run.
        alert->buttons().front()->click();
        world.settle();

        assistant.formatAssistantTransformUppercased->setChecked(true);
        QVERIFY(assistant.formatAssistantTransformUppercasedSceneCharacter->isEnabled());
        assistant.formatAssistantTransformUppercasedSceneHeader->setChecked(false);
        assistant.formatAssistantTransformUppercasedSceneCharacter->setChecked(false);
        // Only the character-and-dialog option is still checked, from before the first run. With
        // the switch on it turns BOB into a character and the paragraph after it into dialogue.
        assistant.bulkButton->click();
        QCOMPARE(world.itemWithText(u"BOB"_s)->type(), ItemType::persona);
        QCOMPARE(world.itemWithText(u"Hi there."_s)->type(), ItemType::dialog);
        alert = assistant.bulkResultAlert();
        QVERIFY(alert);
        QCOMPARE(alert->text(), loc(LocalizedString::FORMAT_ASSISTANT_MESSAGE));
        const QRegularExpressionMatch count = QRegularExpression(u"^Changes made: (\\d+)\\. "_s).match(alert->informativeText());
        QVERIFY2(count.hasMatch(), qPrintable(alert->informativeText()));
        QVERIFY(count.captured(1).toInt() > 0);
        // The localized text carries the count's place as a percent sign, so one left over would
        // mean that the number was not filled in everywhere.
        QVERIFY(!alert->informativeText().contains(u'%'));
        // The assistant stays open.
        QVERIFY(assistant.formatAssistantWindow->isVisible());
        alert->buttons().front()->click();
    }

    // Two paragraphs with one double space each make two changes. The expected text is the
    // localized one with each percent sign turned into 2, however many a translation has.
    void theCountReplacesEveryPercentSign()
    {
        FindWorld world(u"S\n  H \"INT. OFFICE - DAY\"\n  G \"one  two\"\n  G \"three  four\"\n"_s);
        world.view->openFormatAssistant();
        FormatAssistant &assistant = *FormatAssistant::existing(*world.view);
        assistant.formatAssistantReplaceDoubles->setChecked(true);
        assistant.doFormatAssistDoBulk();
        QCOMPARE(world.script(), u"INT. OFFICE - DAY\none two\nthree four"_s);
        QMessageBox *alert = assistant.bulkResultAlert();
        QVERIFY(alert);
        QString expected = loc(LocalizedString::FORMAT_ASSISTANT_INFORMATIVE_TEXT);
        QCOMPARE(alert->informativeText(), expected.replace(u'%', u"2"_s));
        alert->buttons().front()->click();
    }

    // A bulk run changes the script even with the editor's window hidden, but reports nothing. The
    // alert is looked for both through the assistant and among the window's children, so one that
    // the assistant doesn't know of would be found too.
    void noAlertWhileTheWindowIsNotShown()
    {
        FindWorld world(u"S\n  H \"INT. OFFICE - DAY\"\n  G \"one  two\"\n"_s);
        world.view->openFormatAssistant();
        FormatAssistant &assistant = *FormatAssistant::existing(*world.view);
        world.window->hide();
        assistant.formatAssistantReplaceDoubles->setChecked(true);
        assistant.doFormatAssistDoBulk();
        QCOMPARE(world.script(), u"INT. OFFICE - DAY\none two"_s);
        QVERIFY(!assistant.bulkResultAlert());
        QVERIFY(!world.shownAlert());
    }
};

STORVANE_QTEST(FormatAssistantTest)

#include "FormatAssistantTest.moc"
