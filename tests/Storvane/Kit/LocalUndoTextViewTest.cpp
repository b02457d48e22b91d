/*
 * Checks how the local-undo text views keep, colour and give back their text. Text goes in through
 * set() in serialised form, and the tests compare what the view shows with what
 * toAttributedStringRepresentation() hands back for storing. The two may differ: in a dark
 * appearance colourless text is shown white on black, and that white must not reach the stored
 * form. An ApplicationAppearance has to exist before the view whose colours are checked, and tests
 * that move the focus need an active window first.
 */
#include "Kit/LocalUndo/TextViewLocalUndo.h"

#include "Services/AttributedStringUtilities.h"
#include "Services/ColorExtensions.h"
#include "Services/DarkMode.h"

#include "Text/AttributedString.h"

#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

namespace ASU = AttributedStringUtilities;

namespace {

// Carries no foreground attribute whatever, so ASU::hasColor() is expected to be false until a
// view adds a colour of its own.
AttributedString colourless(const QString &text)
{
    return AttributedString(text);
}

// Colours just the first three characters, the word "red", and leaves " and plain" without an
// attribute. One such run is enough to make the whole text count as coloured.
AttributedString withRedRun()
{
    MutableAttributedString text(QStringLiteral("red and plain"));
    text.setForegroundColor(Qt::red, {0, 3});
    return text;
}

// The tests feed set() with this serialised form, so that loading passes through the same parsing
// as saved text.
QString stored(const AttributedString &text)
{
    return ASU::toSerializedString(text);
}

// Records the editing events it hears.
struct RecordingEditingDelegate : LocalTextViewDelegate
{
    // One list for the three kinds of event, so that a comparison checks their order as well as
    // their number.
    QStringList events;
    void textDidEndEditing() override { events << QStringLiteral("end"); }
    void textDidBeginEditing() override { events << QStringLiteral("begin"); }
    void textDidChange() override { events << QStringLiteral("change"); }
};

} // namespace

class LocalUndoTextViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Two views exist at once to show that their histories are separate. After undoing, the check
    // asks for fewer than the five typed characters and not for an empty view, so it holds however
    // the keystrokes are grouped into undo steps.
    void typingIsUndoneInItsOwnViewOnly()
    {
        TextViewLocalUndo first;
        TextViewLocalUndo second;
        second.setPlainText(QStringLiteral("other"));
        QTest::keyClicks(&first, QStringLiteral("typed"));
        QCOMPARE(first.toPlainText(), QStringLiteral("typed"));
        QVERIFY(first.ownUndoManager()->isUndoAvailable());
        first.undo();
        QVERIFY(first.toPlainText().size() < 5);
        QCOMPARE(second.toPlainText(), QStringLiteral("other"));
    }

    void delegateHearsTheEditingEvents()
    {
        // The focus events that begin and end editing come only in an active window, and "end"
        // needs a second widget that can take the focus from the view.
        QWidget window;
        auto *view = new TextViewLocalUndo(&window);
        auto *other = new QLineEdit(&window);
        other->move(0, 120);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        RecordingEditingDelegate delegate;
        view->add(&delegate);
        view->setFocus();
        QTest::keyClicks(view, QStringLiteral("ab"));
        other->setFocus();
        QCOMPARE(delegate.events, (QStringList{QStringLiteral("begin"), QStringLiteral("change"),
                                               QStringLiteral("change"), QStringLiteral("end")}));
        // The delegate is declared after the window and therefore destroyed before it; the view
        // must not keep a pointer to it while the window takes its children down.
        view->add(nullptr);
    }

    // The background column is the expected page colour. Of the four combinations just dark with
    // colourless text gets the black page; a single red run keeps the page white even in the dark,
    // because colours were chosen against white.
    void loading_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("coloured");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("easyDark");
        QTest::newRow("light, colourless") << false << false << QColor(Qt::white) << false;
        QTest::newRow("light, red run") << false << true << QColor(Qt::white) << false;
        QTest::newRow("dark, colourless") << true << false << QColor(Qt::black) << true;
        QTest::newRow("dark, red run") << true << true << QColor(Qt::white) << false;
    }
    // Traces one row from loading to storing. For "dark, colourless" the shown text has a colour
    // (the added white) on a black page, while the representation for storing has none. For "dark,
    // red run" both have one and the page is white.
    void loading()
    {
        QFETCH(bool, dark);
        QFETCH(bool, coloured);
        QFETCH(QColor, background);
        QFETCH(bool, easyDark);
        ApplicationAppearance appearance(dark ? Appearance::Dark : Appearance::Light);
        AttributedPlaceholderedTextView view(120);
        // Typing first gives the view a history, without which the later check that loading
        // empties it would prove nothing.
        QTest::keyClicks(&view, QStringLiteral("previous object"));
        const AttributedString text = coloured ? withRedRun() : colourless(QStringLiteral("plain words"));
        view.set(stored(text));
        QCOMPARE(view.palette().color(QPalette::Base), background);
        // The text colour is derived from the page: black on white, white on black.
        QCOMPARE(view.palette().color(QPalette::Text), QColor(inverted(background)));
        QCOMPARE(view.usingEasyDarkVersion, easyDark);
        QCOMPARE(ASU::hasColor(view.attributedText()), coloured || dark);
        // Loading empties the local history in every appearance.
        QVERIFY(!view.ownUndoManager()->isUndoAvailable());
        QCOMPARE(view.toAttributedStringRepresentation().string(), text.string());
        // Here the appearance no longer counts: whether the stored form has a colour depends on
        // the loaded text alone.
        QCOMPARE(ASU::hasColor(view.toAttributedStringRepresentation()), coloured);
    }

    // Loading over existing text must never leave the former object's words behind, whether the
    // new value cannot be parsed or is absent.
    void unreadableTextLoadsEmpty()
    {
        TextViewLocalUndo view;
        view.setPlainText(QStringLiteral("old"));
        view.set(QStringLiteral("{\\rtf1 broken"));
        QVERIFY(view.toPlainText().isEmpty() || !view.toPlainText().contains(QStringLiteral("old")));
        view.set(std::nullopt);
        QVERIFY(view.toPlainText().isEmpty());
    }

    // What a field shows reads back as it was loaded, so that leaving it unchanged writes nothing: a
    // no-break space stays one (Qt's plain text makes it a space), paragraph and line breaks read as
    // line feeds.
    void plainTextKeepsTheCharactersAsTheyAre()
    {
        TextViewLocalUndo view;
        const QString stored = QStringLiteral("Brave\u00a0one\nat last");
        view.setPlainText(stored);
        QCOMPARE(view.plainText(), stored);
        // Shows that the two readers differ: toPlainText() turns the no-break space into an
        // ordinary one, so comparing its result with the stored text would report a change nobody
        // made.
        QVERIFY(view.toPlainText() != stored);
        QTextCursor cursor(view.document());
        cursor.movePosition(QTextCursor::End);
        // QChar::LineSeparator breaks the line without starting a new paragraph, the second kind
        // of break that has to read as a line feed.
        cursor.insertText(QString(QChar::LineSeparator) + QStringLiteral("alone"));
        QCOMPARE(view.plainText(), stored + QStringLiteral("\nalone"));
    }

    void colouringWhileDarkRemovesTheWhiteOnStoring()
    {
        ApplicationAppearance appearance(Appearance::Dark);
        AttributedPlaceholderedTextView view(120);
        view.set(stored(colourless(QStringLiteral("night text"))));
        QTextCursor cursor(view.document());
        // Selects positions 0 to 5, the word "night", so that " text" keeps no colour of its own.
        cursor.setPosition(0);
        cursor.setPosition(5, QTextCursor::KeepAnchor);
        QTextCharFormat red;
        red.setForeground(Qt::red);
        cursor.mergeCharFormat(red);
        const AttributedString result = view.toAttributedStringRepresentation();
        QVERIFY(ASU::hasColorOtherThanWhite(result));
        // Removing white from the result changes nothing, which means that none of the white added
        // for display was left in it.
        QCOMPARE(ASU::removeWhite(result), result);
        QCOMPARE(view.palette().color(QPalette::Base), QColor(Qt::white));
        QVERIFY(!view.usingEasyDarkVersion);
    }

    void turningLightRemovesTheAddedWhite()
    {
        // Held by pointer so that the dark appearance can end in the middle of the test while the
        // view lives on.
        auto appearance = std::make_unique<ApplicationAppearance>(Appearance::Dark);
        AttributedPlaceholderedTextView view(120);
        view.show();
        view.set(stored(colourless(QStringLiteral("night text"))));
        QVERIFY(view.usingEasyDarkVersion);
        appearance.reset(); // back to the light palette
        QApplication::setPalette(ApplicationAppearance::paletteFor(Appearance::Light));
        QVERIFY(!view.dark());
        QVERIFY(!view.usingEasyDarkVersion);
        QVERIFY(!ASU::hasColor(view.attributedText()));
        QVERIFY(!ASU::hasColor(view.toAttributedStringRepresentation()));
        QCOMPARE(view.palette().color(QPalette::Base), QColor(Qt::white));
        // Taking the white away again is a matter of display and must not become a step the user
        // could undo.
        QVERIFY(!view.ownUndoManager()->isUndoAvailable());
    }

    // The opposite change: the view is loaded in the light and has to recolour itself when the
    // application's palette turns dark, still storing no colour.
    void turningDarkShowsTheColourlessTextWhite()
    {
        auto appearance = std::make_unique<ApplicationAppearance>(Appearance::Light);
        AttributedPlaceholderedTextView view(120);
        view.show();
        view.set(stored(colourless(QStringLiteral("day text"))));
        QApplication::setPalette(ApplicationAppearance::paletteFor(Appearance::Dark));
        QVERIFY(view.usingEasyDarkVersion);
        QCOMPARE(view.palette().color(QPalette::Base), QColor(Qt::black));
        QVERIFY(!ASU::hasColor(view.toAttributedStringRepresentation()));
    }

    void focusingTheDifferingValuesPlaceholderEmptiesIt()
    {
        QWidget window;
        auto *plain = new PlaceholderedTextView(80, &window);
        auto *styled = new AttributedPlaceholderedTextView(80, &window);
        plain->setPlainText(QStringLiteral("Multiple values"));
        styled->setPlainText(QStringLiteral("Multiple values"));
        // Set after the text, as the flag marks what is already shown as a placeholder for
        // differing values.
        plain->multiple = true;
        styled->multiple = true;
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        plain->setFocus();
        styled->setFocus();
        QVERIFY(plain->toPlainText().isEmpty());
        QVERIFY(styled->toPlainText().isEmpty());
        // Emptying the text on focus leaves the flag standing: no value has been entered yet. The
        // first view also stays empty after the focus has moved on to the second.
        QVERIFY(plain->multiple);
    }
};

STORVANE_QTEST(LocalUndoTextViewTest)

#include "LocalUndoTextViewTest.moc"
