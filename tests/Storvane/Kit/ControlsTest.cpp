/*
 * Exercises the shared controls (text fields, pop-up and pull-down buttons, picture buttons,
 * labels, image wells and growing fields) by driving them with events or direct calls and
 * recording what their callbacks report. Most tests set mainAction or whenClosed to a lambda that
 * counts or lists the calls, then compare that record. Work that a control puts off to the next
 * turn is carried out by runPending on a MainQueueTestDriver, so such tests check the state before
 * and after that call. Focus tests share FieldWindow and wait for its window to be active before
 * sending keys. The last test puts the controls in one form and saves a picture of it for each
 * appearance.
 */
#include "Kit/Controls/AutogrowFriendlyNSViewController.h"
#include "Kit/Controls/ImageViews.h"
#include "Kit/Controls/SVButton.h"
#include "Kit/Controls/SVCheckbox.h"
#include "Kit/Controls/SVPopUpButton.h"
#include "Kit/Controls/SVTextField.h"
#include "Kit/Controls/SVTextView.h"

#include "Foundation/MainQueue.h"
#include "Foundation/UndoManager.h"
#include "Package/PackageAssets.h"
#include "Package/PackageManager.h"
#include "Services/DarkMode.h"
#include "Services/Constants.h"
#include "Services/ImageAdapter.h"

#include "ScreenGrab.h"
#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"

#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QVBoxLayout>

namespace {

QImage filledImage(int w, int h, const QColor &color)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// A growing field that records each request to measure itself again.
class RecordingGrowingWidget : public QWidget, public AutogrowingField
{
public:
    using QWidget::QWidget;
    void invalidateIntrinsicContentSize() override { ++invalidations; }
    int invalidations = 0;
};

// A window with the field under test and a neighbour that can take the focus.
struct FieldWindow
{
    // Declared before the two fields because their initialisers use its address as their parent.
    // It owns them, so they are not deleted anywhere else.
    QWidget window;
    SVTextField *field = new SVTextField(&window);
    QLineEdit *other = new QLineEdit(&window);
    QStringList reports;

    FieldWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(other);
        field->mainAction = [this](const QString &text) { reports << text; };
        window.show();
        // Keyboard focus is only given inside an active window, so without this the setFocus calls
        // in the tests would not produce focus events.
        QApplication::setActiveWindow(&window);
    }
};

} // namespace

class ControlsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rule under test is one report for each period of editing. Return ends the period, so
    // leaving the field or pressing Return again adds nothing. A new period starts when the field
    // gets the focus again or more is typed. In "ftrofo" the Return gives the first report, the
    // first "o" none, and the last "o" the second, even though nothing was typed after refocusing.
    // In "ftrtr" each Return follows new typing, so both report.
    void endOfEditing_data()
    {
        QTest::addColumn<QString>("steps"); // t type, r Return, o focus elsewhere, f focus the field
        QTest::addColumn<bool>("nullify");
        QTest::addColumn<int>("reports");
        QTest::newRow("Return") << "ftr" << true << 1;
        QTest::newRow("focus-out") << "fto" << true << 1;
        QTest::newRow("Return then focus-out") << "ftro" << false << 1;
        QTest::newRow("Return, Return") << "ftrr" << false << 1;
        QTest::newRow("refocus starts a new period") << "ftrofo" << false << 2;
        QTest::newRow("typing again starts a new period") << "ftrtr" << false << 2;
    }
    void endOfEditing()
    {
        QFETCH(QString, steps);
        QFETCH(bool, nullify);
        QFETCH(int, reports);
        MainQueueTestDriver driver;
        FieldWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.field->nullifyFirstResponder = nullify;
        for (QChar step : steps) {
            switch (step.toLatin1()) {
            case 't': QTest::keyClicks(w.field, QStringLiteral("ab")); break;
            case 'r': QTest::keyClick(w.field, Qt::Key_Return); break;
            case 'o': w.other->setFocus(); break;
            case 'f': w.field->setFocus(); break;
            }
        }
        QCOMPARE(w.reports.size(), reports);
        // The check is on the start and not the whole text because a row that types twice can
        // leave more than one "ab" in the field.
        QVERIFY(w.reports.constLast().startsWith(QStringLiteral("ab")));
    }

    void nullifyingGivesTheFocusToTheWindowOnTheNextTurn_data()
    {
        QTest::addColumn<bool>("nullify");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }
    // Return must not move the focus at once: the field still has it straight after the key, with
    // or without the option. Only when the queued work runs does the window itself take the focus,
    // and only if nullifyFirstResponder is set. Code that reads the focus widget from within the
    // report therefore still finds the field.
    void nullifyingGivesTheFocusToTheWindowOnTheNextTurn()
    {
        QFETCH(bool, nullify);
        MainQueueTestDriver driver;
        FieldWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.field->nullifyFirstResponder = nullify;
        w.field->setFocus();
        QTest::keyClicks(w.field, QStringLiteral("x"));
        QTest::keyClick(w.field, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w.field);
        driver.runPending();
        QCOMPARE(QApplication::focusWidget(), nullify ? &w.window : static_cast<QWidget *>(w.field));
    }

    void popUpChoiceEndsAnotherFieldsEditingFirst()
    {
        MainQueueTestDriver driver;
        FieldWindow w;
        auto *popUp = new SVPopUpButton(&w.window);
        popUp->addItems({QStringLiteral("a"), QStringLiteral("b")});
        popUp->show();
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        QStringList order;
        w.field->mainAction = [&order](const QString &) { order << QStringLiteral("field"); };
        popUp->mainAction = [&order](int index) { order << QStringLiteral("pop-up %1").arg(index); };
        w.field->setFocus();
        QTest::keyClicks(w.field, QStringLiteral("name"));
        // Emitting the signal directly leaves the focus in the text field, as no list is opened
        // and no mouse is used. The field's report can then only come from the pop-up ending its
        // editing before it calls its own action, so the pop-up's action never runs ahead of the
        // typed name.
        Q_EMIT popUp->activated(1);
        QCOMPARE(order, (QStringList{QStringLiteral("field"), QStringLiteral("pop-up 1")}));
    }

    void frozenTitlesReturnWhenTheListOpens()
    {
        QWidget window;
        auto *popUp = new SVPopUpButton(&window);
        popUp->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        window.show();
        int closings = 0;
        popUp->whenClosed = [&closings] { ++closings; };
        // Records the present title "c" for item 2. The item can then be retitled for display
        // while the list is closed, and showPopup puts "c" back.
        popUp->freeze(2);
        popUp->frozen.insert(7, QStringLiteral("gone")); // an index without an item is skipped
        popUp->setItemText(2, QStringLiteral("c (3 scenes)"));
        popUp->showPopup();
        QCOMPARE(popUp->itemText(2), QStringLiteral("c"));
        popUp->hidePopup();
        QCOMPARE(closings, 1);
        popUp->showPopup();
        popUp->hidePopup();
        QCOMPARE(closings, 2);
        // whenClosed must pair with an actual opening. Hiding a list that is not open, whether by
        // this call or through the window being hidden, has to leave the count at 2.
        popUp->hidePopup(); // nothing shown: nothing closes
        window.hide();      // Qt asks the hidden button to hide its list
        QCOMPARE(closings, 2);
    }

    // imageSize limits the longer side and keeps the proportions. 64x32 is scaled by 16 / 64 to
    // 16x8, and 20x40 by 16 / 40 to 8x16. A 10x10 picture is already within 16 and is not
    // enlarged.
    void buttonImageSizing_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("wide, bigger") << QSize(64, 32) << QSize(16, 8);
        QTest::newRow("small") << QSize(10, 10) << QSize(10, 10);
        QTest::newRow("tall, bigger") << QSize(20, 40) << QSize(8, 16);
    }
    void buttonImageSizing()
    {
        QFETCH(QSize, image);
        QFETCH(QSize, shown);
        SVButton::Options options;
        options.image = filledImage(image.width(), image.height(), Qt::red);
        options.imageSize = 16;
        options.label = QStringLiteral("ignored");
        SVButton button(options);
        QCOMPARE(button.shownImage().size(), shown);
        QCOMPARE(button.iconSize(), shown);
        // With a picture present the label is left out, even though the options give one. The next
        // test covers the other case.
        QVERIFY(button.text().isEmpty());
    }

    void buttonFallsBackToTheLabel()
    {
        SVButton::Options options;
        // A name that finds no picture must not leave an empty button, so the label is shown
        // instead.
        options.imageName = QStringLiteral("NoSuchPictureAnywhere");
        options.label = QStringLiteral("Add");
        int clicks = 0;
        SVButton button(options, nullptr, [&clicks] { ++clicks; });
        QVERIFY(!button.hasImage());
        QCOMPARE(button.text(), QStringLiteral("Add"));
        button.click();
        button.click();
        QCOMPARE(clicks, 2);
    }

    // A list's remove button is made disabled and its style sheet's palette comes while it is: once
    // enabled, its picture is drawn in the text colour of an enabled button, not left grey.
    void aTemplatePictureTakesTheEnabledColourWhateverTheStateAtAPaletteChange()
    {
        SVButton::Options options;
        options.image = filledImage(6, 6, Qt::black);
        options.templateImage = true;
        SVButton button(options);
        QPalette palette = button.palette();
        palette.setColor(QPalette::Active, QPalette::ButtonText, Qt::red);
        palette.setColor(QPalette::Inactive, QPalette::ButtonText, Qt::red);
        palette.setColor(QPalette::Disabled, QPalette::ButtonText, Qt::gray);
        const auto drawnColour = [&button] {
            // Asks for the Normal mode explicitly, so the answer is the colour stored for an
            // enabled button whatever the button's state is at the moment. The pixel is well
            // inside the filled square.
            return button.icon().pixmap(button.iconSize(), QIcon::Normal).toImage().pixelColor(3, 3);
        };
        button.setPalette(palette);
        QCOMPARE(drawnColour(), QColor(Qt::red));

        button.setEnabled(false);
        // The Disabled group is left grey. If the picture were coloured from the group in force
        // during setPalette, it would come out grey here and stay so after setEnabled; the blue
        // shows the enabled groups were used.
        palette.setColor(QPalette::Active, QPalette::ButtonText, Qt::blue);
        palette.setColor(QPalette::Inactive, QPalette::ButtonText, Qt::blue);
        button.setPalette(palette);
        button.setEnabled(true);
        QCOMPARE(drawnColour(), QColor(Qt::blue));
    }

    void menuItemDropsOneLeadingColon()
    {
        int calls = 0;
        // Only the first colon goes; the one after "Scene" is part of the title. The item is made
        // disabled, yet performCallback still runs the callback, so the enabled state does not
        // guard direct calls.
        SVMenuItem item(QStringLiteral(":Scene: one"), false, QImage(), [&calls](SVMenuItem *) { ++calls; });
        QCOMPARE(item.text(), QStringLiteral("Scene: one"));
        QVERIFY(!item.isEnabled());
        item.performCallback();
        QCOMPARE(calls, 1);
    }

    void labelIsBlackWhenBoldAndNeverBold()
    {
        // Asking for bold affects the colour and not the font: the red passed in gives way to
        // black, and the weight stays normal.
        SVLabel label(QStringLiteral("Title"), true, true, 12, QColor(Qt::red));
        QCOMPARE(label.normalColor, QColor(Qt::black));
        QVERIFY(label.font().italic());
        QVERIFY(!label.font().bold());
        QCOMPARE(label.font().pointSizeF(), 12.0);
        label.set(QStringLiteral("Other"), false);
        QVERIFY(!label.font().italic());
        // set changes the displayed text only. The string member keeps what the constructor was
        // given, so the two can differ from here on.
        QCOMPARE(label.string, QStringLiteral("Title"));
        QCOMPARE(label.text(), QStringLiteral("Other"));
    }

    // A label narrower than its text shows the text's start, however the text was set (the scene
    // field of the inspector showed "TCHEN - NIGHT" of "INT. KITCHEN - NIGHT").
    void aNarrowLabelShowsTheStartOfItsText()
    {
        const QString heading = QStringLiteral("INT. KITCHEN - NIGHT, THE RAIN STILL FALLING");
        QWidget window;
        window.resize(300, 60);
        auto *label = new SVLabel(heading, false, false, 12, std::nullopt, &window);
        label->setGeometry(0, 0, 90, 24);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Guards the test itself: if the text fitted into the 90 pixels, nothing could scroll and
        // the checks below would pass without proving anything.
        QVERIFY(label->fontMetrics().horizontalAdvance(heading) > label->width());
        QCOMPARE(label->cursorPosition(), 0);
        label->set(QStringLiteral("EXT. HARBOUR - DAY, THE BOATS COMING IN"), false);
        QCOMPARE(label->cursorPosition(), 0);
        label->setText(heading);
        QCOMPARE(label->cursorPosition(), 0);
        {
            // An owner that sets its controls with their signals blocked.
            const QSignalBlocker quiet(label);
            label->set(QStringLiteral("INT. LIGHTHOUSE - NIGHT, THE LAMP TURNING SLOWLY"), true);
        }
        QCOMPARE(label->cursorPosition(), 0);
        // The caret's place is the left edge of the text: nothing before it is scrolled out of sight.
        const QRect caret = label->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // A cursor position of 0 alone doesn't show what is scrolled into view. The caret's
        // rectangle does: it must lie within the width of the first three letters from the left
        // edge.
        QVERIFY(caret.left() < label->fontMetrics().horizontalAdvance(QStringLiteral("INT")));
    }

    void checkboxReportsItsState()
    {
        SVCheckbox box;
        // Optional, so that no report at all can be told apart from a report of Unchecked.
        std::optional<Qt::CheckState> reported;
        box.mainAction = [&reported](Qt::CheckState state) { reported = state; };
        box.click();
        QCOMPARE(reported, std::optional<Qt::CheckState>(Qt::Checked));
    }

    // A press and release without movement reports nothing. During a drag the offset is only
    // gathered in deltaX, here 95 - 50 = 45, and dirty is set. The release limits the offset to
    // the picture's edge, stores it in x and reports once.
    void movableImageIsClampedAndSilentWithoutDrag()
    {
        MovableImageView view;
        view.resize(100, 100);
        view.set(filledImage(400, 200, Qt::blue));
        int reports = 0;
        view.changedAction = [&reports](qreal, qreal) { ++reports; };
        QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(50, 50));
        QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(50, 50));
        QCOMPARE(reports, 0);

        QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(50, 50));
        // Built by hand because a move counts as a drag only while a button is held: the event
        // names no button as its cause but lists the left one as down.
        QMouseEvent drag(QEvent::MouseMove, QPointF(95, 50), view.mapToGlobal(QPointF(95, 50)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &drag);
        QVERIFY(view.dirty);
        QCOMPARE(view.deltaX, 45.0);
        view.deltaX = 100000; // far beyond the picture's edge
        QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(95, 50));
        QCOMPARE(reports, 1);
        // The expected limit comes from the same ImageAdapter function with the same excessive
        // offset, so the test follows the rule instead of repeating a number. The next check makes
        // sure that a limit was really applied.
        const ImageAdapter::CorrectedImage limit = ImageAdapter::corrected(view.image(), 100000, 0);
        QCOMPARE(view.x, limit.x);
        QVERIFY(view.x < 100000);
        view.set(view.x, view.y);
        QCOMPARE(view.deltaX, 0.0);
    }

    void undecodableDropIsShown()
    {
        QWidget window;
        auto *well = new SVImageView(&window);
        window.show();
        int stored = 0;
        well->mainAction = [&stored](const QString &) { ++stored; };
        QMimeData data;
        data.setData(QStringLiteral("image/png"), QByteArray("not a picture"));
        // The data claims to be PNG but can't be decoded. The call has to return with the message
        // box still open: a box that ran its own event loop would hold up the test here. Nothing
        // is reported, so no owner stores a name for a picture that doesn't exist.
        well->performDragOperation(data);
        QCOMPARE(stored, 0);
        auto *box = window.findChild<QMessageBox *>(QStringLiteral("pictureDropFailure"));
        QVERIFY(box != nullptr);
        QVERIFY(box->isVisible());
        box->close();
    }

    void droppedPictureIsStoredInThePackage()
    {
        UndoManager undoManager;
        std::shared_ptr<PackageManager> manager = PackageManager::instanceForNewPackage(&undoManager, nullptr);
        QWidget window;
        auto *well = new SVImageView(&window);
        // The well gets a plain pointer and no share in the manager. The manager is declared
        // before the window, so it is still there when the well is destroyed.
        well->packageManager = manager.get();
        window.show();
        QStringList stored;
        well->mainAction = [&stored](const QString &name) { stored << name; };
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        // PNG is lossless, which is what lets the size and the exact pixel colour be compared
        // after the picture has been stored and read back.
        QVERIFY(filledImage(30, 20, Qt::darkCyan).save(&buffer, "PNG"));
        QMimeData data;
        data.setData(QStringLiteral("image/png"), png);

        well->performDragOperation(data);

        QCOMPARE(stored.size(), 1);
        QVERIFY(stored.constFirst().endsWith(QStringLiteral(".png")));
        QVERIFY(manager->assets().assetExist(stored.constFirst()));
        QImageReader reader(manager->assetsUrl() + QLatin1Char('/') + stored.constFirst());
        const QImage read = reader.read();
        QCOMPARE(read.size(), QSize(30, 20));
        QCOMPARE(read.pixelColor(5, 5), QColor(Qt::darkCyan));
        QVERIFY(window.findChild<QMessageBox *>(QStringLiteral("pictureDropFailure")) == nullptr);
        QVERIFY(manager->close().ok());
    }

    void pullDownShowsItsFirstItemAsTitle()
    {
        MainQueueTestDriver driver;
        QWidget window;
        auto *pullDown = new SVPullDownButton(&window);
        QMenu *menu = pullDown->pullDownMenu();
        QCOMPARE(pullDown->menu(), menu);
        QAction *title = menu->addAction(QStringLiteral("Add a fact"));
        QAction *age = menu->addAction(QStringLiteral("Age"));
        QAction *height = menu->addAction(QStringLiteral("Height"));
        window.show();
        QCOMPARE(pullDown->text(), QStringLiteral("Add a fact"));
        QVERIFY(!title->isVisible());
        QVERIFY(age->isVisible() && height->isVisible());

        QList<int> chosen;
        int closings = 0;
        pullDown->mainAction = [&chosen](int index) { chosen << index; };
        pullDown->whenClosed = [&closings] { ++closings; };
        menu->popup(pullDown->mapToGlobal(QPoint(0, pullDown->height())));
        QVERIFY(menu->actionGeometry(title).isEmpty()); // the title is not in the open menu
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(height).center());
        // Indexes count the hidden title as 0, so Age is 1 and Height is 2. Owners that map an
        // index to a choice have to allow for the title.
        QCOMPARE(chosen, QList<int>{2});
        QCOMPARE(closings, 1);
        QCOMPARE(window.focusWidget(), pullDown); // it took the focus before reporting
        menu->popup(pullDown->mapToGlobal(QPoint(0, pullDown->height())));
        // A menu closed without a choice still calls whenClosed, but mainAction is not called and
        // the list of choices stays as it was.
        menu->hide(); // closed without a choice
        QCOMPARE(chosen, QList<int>{2});
        QCOMPARE(closings, 2);

        // The title follows the first item: retitled, and another item put before it.
        title->setText(QStringLiteral("Add an attribute"));
        QCOMPARE(pullDown->text(), QStringLiteral("Add an attribute"));
        QAction *newTitle = new QAction(QStringLiteral("Choose"), menu);
        // The title is whichever action comes first, not a fixed one. Putting one ahead hides the
        // newcomer and brings the former title back as an ordinary item; removing it reverses
        // both.
        menu->insertAction(title, newTitle);
        QCOMPARE(pullDown->text(), QStringLiteral("Choose"));
        QVERIFY(!newTitle->isVisible());
        QVERIFY(title->isVisible());
        menu->removeAction(newTitle);
        QCOMPARE(pullDown->text(), QStringLiteral("Add an attribute"));
        QVERIFY(!title->isVisible());
        // Clearing deletes the actions the menu owns, so title, age and height must not be used
        // after this. The button has to cope with having no first item and shows empty text.
        menu->clear();
        QVERIFY(pullDown->text().isEmpty());
    }

    void pullDownFrozenTitleReturnsWhenTheMenuOpens()
    {
        QWidget window;
        auto *pullDown = new SVPullDownButton(&window);
        QMenu *menu = pullDown->pullDownMenu();
        menu->addAction(QStringLiteral("Select"));
        QAction *scenes = menu->addAction(QStringLiteral("Scenes"));
        window.show();
        pullDown->freeze(0);
        pullDown->freeze(1);
        pullDown->freeze(5); // no such item: nothing is recorded
        QCOMPARE(pullDown->frozen.keys(), (QList<int>{0, 1}));
        // Freezing doesn't block later changes: the button shows the new title until the menu
        // opens, and then both the title and the item return to their recorded texts.
        menu->actions().constFirst()->setText(QStringLiteral("Select (2 chosen)"));
        scenes->setText(QStringLiteral("Scenes (4)"));
        QCOMPARE(pullDown->text(), QStringLiteral("Select (2 chosen)"));
        menu->popup(pullDown->mapToGlobal(QPoint(0, pullDown->height())));
        QCOMPARE(pullDown->text(), QStringLiteral("Select"));
        QCOMPARE(scenes->text(), QStringLiteral("Scenes"));
        menu->hide();
    }

    void resizePassReachesEveryGrowingFieldOnTheNextTurn()
    {
        MainQueueTestDriver driver;
        AutogrowFriendlyNSViewController controller;
        auto *outer = new RecordingGrowingWidget(&controller);
        // The inner field sits in a plain widget inside the outer field, so the pass has to search
        // the whole tree and can't stop at a growing field or at a widget that isn't one. Each is
        // asked exactly once, and not before the queued work runs.
        auto *inner = new RecordingGrowingWidget(new QWidget(outer));
        controller.show();
        QCOMPARE(outer->invalidations, 0);
        driver.runPending();
        QCOMPARE(outer->invalidations, 1);
        QCOMPARE(inner->invalidations, 1);
    }

    void textViewHidesItsCaretWhileTheEditorTakesTheFocus()
    {
        MainQueueTestDriver driver;
        // Held by a pointer so that it can be destroyed halfway through the test, with the
        // notification posted once more afterwards. That last post has no check of its own; it
        // only has to return without reaching the destroyed view.
        auto view = std::make_unique<SVTextView>();
        NotificationCenter::defaultCenter().post(editorViewBecameFirstResponder);
        QCOMPARE(view->textInteractionFlags(), Qt::NoTextInteraction);
        driver.runPending();
        QCOMPARE(view->textInteractionFlags(), Qt::TextEditorInteraction);
        view.reset();
        // The observation ended with the view.
        NotificationCenter::defaultCenter().post(editorViewBecameFirstResponder);
    }

    void everyControlInAForm()
    {
        for (Appearance appearance : {Appearance::Light, Appearance::Dark}) {
            // Set up before the form, so the controls are built under the chosen appearance and
            // are destroyed before the fixture is.
            ApplicationAppearance fixture(appearance);
            QWidget form;
            form.setPalette(ApplicationAppearance::paletteFor(appearance));
            form.setAutoFillBackground(true);
            auto *layout = new QVBoxLayout(&form);
            SVButton::Options bordered;
            bordered.label = QStringLiteral("Bordered");
            // The controls are made without a parent. The layout already belongs to the form, so
            // adding them makes them the form's children, and they are deleted with it at the end
            // of each round.
            layout->addWidget(new SVButton(bordered));
            SVButton::Options flat;
            flat.label = QStringLiteral("Flat, bold");
            flat.buttonLook = false;
            flat.bold = true;
            layout->addWidget(new SVButton(flat));
            auto *box = new SVCheckbox;
            box->setText(QStringLiteral("Provided"));
            box->setChecked(true);
            layout->addWidget(box);
            auto *popUp = new SVPopUpButton;
            popUp->addItems({QStringLiteral("Interior"), QStringLiteral("Exterior")});
            layout->addWidget(popUp);
            auto *field = new SVTextField;
            field->setText(QStringLiteral("A text field"));
            layout->addWidget(field);
            layout->addWidget(new SVLabel(QStringLiteral("A label"), true, false, 12, std::nullopt));
            layout->addWidget(new SVEditableLabel(QStringLiteral("An editable label"), form.font(), std::nullopt,
                                                  std::nullopt, true));
            auto *textView = new SVTextView;
            textView->setPlainText(QStringLiteral("A text view with its own undo."));
            textView->setFixedHeight(60);
            layout->addWidget(textView);
            auto *portrait = new MovableImageView;
            portrait->setFixedSize(64, 64);
            portrait->set(filledImage(128, 96, Qt::darkCyan));
            layout->addWidget(portrait);
            auto *inspector = new InspectorView;
            inspector->setFixedHeight(20);
            layout->addWidget(inspector);
            // Read after everything is added and the fixed sizes are set, since the height hint is
            // worked out from the layout's contents at that moment.
            form.resize(320, form.sizeHint().height());
            form.show();
            QVERIFY(!saveScreen(form, appearance == Appearance::Dark ? QStringLiteral("controls-dark")
                                                                     : QStringLiteral("controls-light"))
                         .isEmpty());
        }
    }
};

// The class is declared in a .cpp file, so the code moc generates for it has to be included in the
// same file, after the class.
STORVANE_QTEST(ControlsTest)

#include "ControlsTest.moc"
