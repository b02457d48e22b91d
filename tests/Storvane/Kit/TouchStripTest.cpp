/*
 * Drives the on-screen strip with real windows, clicks and focus changes. A test puts providers
 * into a window, adds the strip, activates the window and focuses a provider; the strip then asks
 * that provider for a builder and turns its items into Qt controls named after the item
 * identifiers. The tests find the controls by these names and check that using them reaches the
 * actions given to the builder. Settings go to a file in a temporary folder, so the shown state of
 * one test cannot reach another.
 */
#include "Kit/TouchBar/SVScrubberBuilder.h"
#include "Kit/TouchBar/TouchBarBuilder.h"
#include "Kit/TouchBar/TouchBarProvider.h"
#include "Kit/TouchStrip/TouchBarView.h"
#include "Kit/TouchStrip/TouchStrip.h"
#include "Kit/ViewExtensions/ViewExtensions.h"

#include "Foundation/UserDefaults.h"
#include "Services/ColorExtensions.h"

#include "ScreenGrab.h"
#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A widget that offers a touch bar filled by `fill`; it counts the bars it made.
class Provider : public QWidget, public TouchBarProvider
{
public:
    // fill is kept and runs again for each requested bar, so whatever it captures by reference has
    // to outlive the provider.
    Provider(bool scrubber, std::function<void(TouchBarBuilder &)> fill, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_scrubber(scrubber)
        , m_fill(std::move(fill))
    {
        setFocusPolicy(Qt::StrongFocus);
    }

    // The newest builder, shared with whoever asked for it. Deleting the provider gives up this
    // share, so a builder that lives on is held by someone else.
    std::shared_ptr<TouchBarBuilder> builder;
    int made = 0;

    std::shared_ptr<TouchBarBuilder> makeTouchBar() override
    {
        // All providers use one name, so the first button is writerCards0 in each of their bars
        // and only its label tells the bars apart.
        builder = std::make_shared<TouchBarBuilder>(QStringLiteral("writerCards"), m_scrubber);
        m_fill(*builder);
        ++made;
        return builder;
    }

private:
    bool m_scrubber;
    std::function<void(TouchBarBuilder &)> m_fill;
};

QImage stripDisc(const QColor &color)
{
    return ViewExtensions::circle(color, 9);
}

// A document window with a touch strip, its own user defaults and room for providers.
struct StripWindow
{
    // The order of these members matters, as they are destroyed in reverse: the window goes before
    // the defaults that the strip was given, and the defaults go before the folder with their
    // file.
    QTemporaryDir folder;
    std::unique_ptr<UserDefaults> defaults = std::make_unique<UserDefaults>(folder.filePath(QStringLiteral("d.ini")));
    QMainWindow window;
    // The raw pointers are owned through Qt: the window takes central in the constructor, and the
    // layout belongs to central.
    QWidget *central = new QWidget;
    QVBoxLayout *column = new QVBoxLayout(central);
    // Null until makeStrip runs, so that call has to come before shownLabel or any other use of
    // the strip.
    TouchStrip *strip = nullptr;

    StripWindow()
    {
        window.setCentralWidget(central);
        window.resize(640, 300);
    }
    void makeStrip() { strip = new TouchStrip(&window, *defaults); }
    // Focus changes count only in an active window, so tests call this before they rely on
    // setFocus. It gives false when the window does not become active in time.
    bool showActive()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window);
    }
    // Adding to the layout hands the widget to the window's tree, which deletes it. The pointer
    // comes back with its own type, so a new widget can be added and kept in one line.
    template <typename W>
    W *add(W *widget)
    {
        column->addWidget(widget);
        return widget;
    }
    // An empty result means no bar, no button of that name or a button without text, so it is
    // useful only against a label that is not empty.
    QString shownLabel(const QString &identifier) const
    {
        if (strip->barView() == nullptr)
            return {};
        auto *button = strip->barView()->findChild<QToolButton *>(identifier);
        return button != nullptr ? button->text() : QString();
    }
};

// The action copies the label and the pointer, so the list behind ran must outlive the builder.
void labelled(TouchBarBuilder &builder, const QString &label, QStringList *ran)
{
    builder.add(label, std::nullopt, std::nullopt, [ran, label] { ran->append(label); });
}

} // namespace

class TouchStripTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // With nothing stored the strip is hidden, and finding that out must not write the key. The
    // check comes after the window is shown, so it is the strip's own state and not that of an
    // unshown window.
    void hiddenByDefault()
    {
        StripWindow w;
        w.makeStrip();
        QVERIFY(w.showActive());
        QVERIFY(w.strip->isHidden());
        QVERIFY(w.strip->toggleAction()->isCheckable());
        QVERIFY(!w.strip->toggleAction()->isChecked());
        QVERIFY(!w.defaults->contains(touchStripShownKey));
        QCOMPARE(w.window.toolBarArea(w.strip), Qt::BottomToolBarArea);
    }

    // Each block acts as one run of the program. Leaving it destroys the window first and then the
    // defaults, so the next UserDefaults has only the file to learn from: nothing stored, then
    // "1", then "0".
    void keepsItsStateAcrossARestart()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("defaults.ini"));
        {
            UserDefaults defaults(file);
            QMainWindow window;
            auto *strip = new TouchStrip(&window, defaults);
            window.show();
            strip->toggleAction()->trigger();
            QVERIFY(strip->isVisible());
            QCOMPARE(defaults.string(touchStripShownKey), std::optional<QString>(QStringLiteral("1")));
        }
        {
            UserDefaults defaults(file);
            QMainWindow window;
            auto *strip = new TouchStrip(&window, defaults);
            window.show();
            QVERIFY(strip->toggleAction()->isChecked());
            QVERIFY(strip->isVisible());
            strip->toggleAction()->trigger();
            QVERIFY(!strip->isVisible());
        }
        UserDefaults defaults(file);
        QCOMPARE(defaults.string(touchStripShownKey), std::optional<QString>(QStringLiteral("0")));
        QMainWindow window;
        auto *strip = new TouchStrip(&window, defaults);
        // This window is never shown, so isVisible would be false in any case and could not tell
        // whether the stored "0" was obeyed.
        QVERIFY(strip->isHidden());
    }

    // The made counter tells a kept bar from a rebuilt one, which the labels alone could not show.
    void followsTheFocus()
    {
        StripWindow w;
        QStringList ran;
        auto *first = w.add(new Provider(false, [&ran](TouchBarBuilder &b) { labelled(b, QStringLiteral("First"), &ran); }));
        auto *inner = new QLineEdit(first);
        auto *inner2 = new QLineEdit(first);
        auto *firstRow = new QVBoxLayout(first);
        firstRow->addWidget(inner);
        firstRow->addWidget(inner2);
        auto *second = w.add(new Provider(false, [&ran](TouchBarBuilder &b) { labelled(b, QStringLiteral("Second"), &ran); }));
        auto *plain = w.add(new QLineEdit);
        w.makeStrip();
        w.strip->toggleAction()->trigger();
        QVERIFY(w.showActive());

        inner->setFocus();
        // The focus is in a line edit inside the provider, so the strip has to find the provider
        // among the parents of the focused widget.
        QCOMPARE(w.strip->provider(), first);
        QCOMPARE(w.shownLabel(QStringLiteral("writerCards0")), QStringLiteral("First"));
        inner2->setFocus(); // the same provider: its bar stays
        QCOMPARE(first->made, 1);

        second->setFocus();
        QCOMPARE(w.strip->provider(), second);
        QCOMPARE(w.shownLabel(QStringLiteral("writerCards0")), QStringLiteral("Second"));

        // Another window taking the focus leaves the bar alone.
        QWidget other;
        auto *otherField = new QLineEdit(&other);
        other.show();
        QApplication::setActiveWindow(&other);
        QVERIFY(QTest::qWaitForWindowActive(&other));
        otherField->setFocus();
        QCOMPARE(w.strip->provider(), second);

        QApplication::setActiveWindow(&w.window);
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        plain->setFocus();
        // This field is in the strip's own window but has no provider above it, so here the bar is
        // removed, unlike when the focus went to another window.
        QVERIFY(w.strip->provider() == nullptr);
        QVERIFY(w.strip->barView() == nullptr);

        inner->setFocus();
        // The first visit made one bar and the move to inner2 none; coming back after the bar was
        // dropped makes the second.
        QCOMPARE(first->made, 2);
        QCOMPARE(w.shownLabel(QStringLiteral("writerCards0")), QStringLiteral("First"));
    }

    // The two buttons go into the scrubber and are named "scrubber 0" and "scrubber 1". Numbering
    // of the bar's own items therefore begins with the slider at 0, followed by the colour popover
    // at 1 and the action popover at 2.
    void runsTheModelsActions()
    {
        StripWindow w;
        QStringList ran;
        QList<qreal> slid;
        QList<int> colours;
        auto *provider = w.add(new Provider(true, [&](TouchBarBuilder &b) {
            labelled(b, QStringLiteral("Scene"), &ran);
            labelled(b, QStringLiteral("Action"), &ran);
            b.addSlider(0.5, [&slid](qreal value) { slid << value; });
            b.addColor(QStringLiteral("Colour"), Qt::red, [&colours](int index) { colours << index; });
            b.addMany(QStringLiteral("More"), std::nullopt, std::nullopt,
                      {MiniAction(QStringLiteral("Copy"), [&ran] { ran << QStringLiteral("Copy"); }),
                       MiniAction(QStringLiteral("Paste"), [&ran] { ran << QStringLiteral("Paste"); })});
        }));
        w.makeStrip();
        w.strip->toggleAction()->trigger();
        QVERIFY(w.showActive());
        provider->setFocus();
        TouchBarView *view = w.strip->barView();
        QVERIFY(view != nullptr);

        // The scrubber's buttons, each picked twice.
        auto *action = view->findChild<QToolButton *>(QStringLiteral("scrubber 1"));
        QVERIFY(action != nullptr);
        QCOMPARE(action->text(), QStringLiteral("Action"));
        QTest::mouseClick(action, Qt::LeftButton);
        QTest::mouseClick(action, Qt::LeftButton);
        view->findChild<QToolButton *>(QStringLiteral("scrubber 0"))->click();
        QCOMPARE(ran, (QStringList{"Action", "Action", "Scene"}));
        SVScrubberBuilder *scrubber = provider->builder->scrubberBuilder();
        // The control has to be as large as the model says; toSize rounds the model's fractions to
        // whole pixels.
        QCOMPARE(action->size(), scrubber->theScrubber().sizeOfItem(1).toSize());

        // The slider reports its value in the item's range.
        auto *slider = view->findChild<QSlider *>(QStringLiteral("writerCards0"));
        QVERIFY(slider != nullptr);
        // QSlider knows only whole steps, so the item's range of 0 to 1 is spread over 0 to the
        // maximum. If that were 1000, the starting 0.5 would stand at 500, and 750 would be
        // reported as 0.75.
        QCOMPARE(slider->value(), slider->maximum() / 2);
        slider->setValue(slider->maximum() / 4 * 3);
        QCOMPARE(slid, QList<qreal>{0.75});

        // The colour popover: nine colour buttons; a touched one closes it and passes its index.
        auto *colour = view->findChild<QToolButton *>(QStringLiteral("writerCards1"));
        QCOMPARE(colour->text(), QStringLiteral("Colour"));
        colour->click();
        QWidget *popup = view->openPopover();
        QVERIFY(popup != nullptr && popup->isVisible());
        const QList<QToolButton *> swatches = popup->findChildren<QToolButton *>();
        QCOMPARE(swatches.size(), 9);
        QCOMPARE(swatches.first()->width(), 65);
        popup->findChild<QToolButton *>(QStringLiteral("color 3"))->click();
        QVERIFY(view->openPopover() == nullptr);
        // The pop-up is still read after it closed, so the click may hide it but must not delete
        // it on the spot.
        QVERIFY(!popup->isVisible());
        QCOMPARE(colours, QList<int>{3});
        auto *master = dynamic_cast<PopoverTouchBarItem *>(
            provider->builder->touchbar().itemForIdentifier(QStringLiteral("writerCards1")));
        // The model's popover has to be closed along with the widget, or the two would disagree
        // about what is open.
        QVERIFY(!master->isShown());

        // The action popover is a menu of the actions.
        view->findChild<QToolButton *>(QStringLiteral("writerCards2"))->click();
        auto *menu = qobject_cast<QMenu *>(view->openPopover());
        QVERIFY(menu != nullptr);
        QStringList titles;
        for (const QAction *entry : menu->actions())
            titles << entry->text();
        QCOMPARE(titles, (QStringList{"Copy", "Paste"}));
        // The entry is triggered without a mouse, and that alone must run the action and clear the
        // open popover.
        menu->actions().at(1)->trigger();
        QCOMPARE(ran.last(), QStringLiteral("Paste"));
        QVERIFY(view->openPopover() == nullptr);
    }

    void plainButtonsRunTheirActions()
    {
        StripWindow w;
        QStringList ran;
        auto *provider = w.add(new Provider(false, [&ran](TouchBarBuilder &b) {
            labelled(b, QStringLiteral("Up"), &ran);
            b.add(std::nullopt, stripDisc(Qt::blue), std::nullopt, [&ran] { ran << QStringLiteral("icon"); });
        }));
        w.makeStrip();
        QVERIFY(w.showActive());
        provider->setFocus();
        // A hidden strip keeps following the focus, so that showing it shows the right bar at once.
        QVERIFY(w.strip->barView() != nullptr);
        w.strip->toggleAction()->trigger();
        // mouseClick sends real press and release events, so the strip is shown before it; click()
        // further down works without them.
        QTest::mouseClick(w.strip->barView()->findChild<QToolButton *>(QStringLiteral("writerCards0")), Qt::LeftButton);
        auto *icon = w.strip->barView()->findChild<QToolButton *>(QStringLiteral("writerCards1"));
        QCOMPARE(icon->toolButtonStyle(), Qt::ToolButtonIconOnly);
        icon->click();
        QCOMPARE(ran, (QStringList{"Up", "icon"}));
    }

    // When the focused provider is deleted, the strip must forget it and its view at once, while
    // the builder lives a little longer.
    void dropsTheBuilderOfAProviderThatDied()
    {
        StripWindow w;
        auto *provider = w.add(new Provider(false, [](TouchBarBuilder &b) { b.add(QStringLiteral("x"), std::nullopt, std::nullopt, [] {}); }));
        w.makeStrip();
        QVERIFY(w.showActive());
        provider->setFocus();
        // A weak pointer watches the builder without keeping it alive, which a shared one would
        // do.
        std::weak_ptr<TouchBarBuilder> builder = provider->builder;
        QVERIFY(w.strip->barView() != nullptr);

        delete provider;
        QVERIFY(w.strip->provider() == nullptr);
        QVERIFY(w.strip->barView() == nullptr);
        // The strip still holds the bar until the next turn, in case one of its controls is running.
        QVERIFY(!builder.expired());
        // Deferred deletions wait for the event loop, which does not run here. Sending them by
        // hand plays the part of the next turn and releases the strip's hold.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(builder.expired());
    }

    // Checks where the colour pop-up appears and saves one picture of strip and pop-up together.
    void screenOfTheStrip()
    {
        // Set before any widget exists, so that the picture does not depend on the appearance of
        // the system.
        ApplicationAppearance light(Appearance::Light);
        StripWindow w;
        auto *provider = w.add(new Provider(true, [](TouchBarBuilder &b) {
            const QList<QPair<QString, QColor>> buttons{{QStringLiteral("Scene Heading"), QColor(0, 122, 255)},
                                                       {QStringLiteral("Action"), QColor(52, 199, 89)},
                                                       {QStringLiteral("Character"), QColor(255, 149, 0)}};
            for (const auto &[title, colour] : buttons)
                b.deprecatedAdd(title, stripDisc(colour), std::nullopt, false, [] {});
            b.deprecatedAdd(std::nullopt, stripDisc(Qt::gray), std::nullopt, true, [] {});
            b.addSlider(0.3, [](qreal) {});
            b.addColor(QStringLiteral("Colour"), color(2, CGColorSet::backgroundColors), [](int) {});
        }));
        provider->setMinimumHeight(180);
        w.window.resize(900, 300);
        w.makeStrip();
        w.strip->toggleAction()->trigger();
        QVERIFY(w.showActive());
        provider->setFocus();
        TouchBarView *view = w.strip->barView();
        view->findChild<QToolButton *>(QStringLiteral("writerCards1"))->click();
        QWidget *popup = view->openPopover();
        QVERIFY(popup != nullptr);
        // Lets pending layout and move events finish before positions are read.
        QCoreApplication::processEvents();

        // The pop-up sits right above the button that opened it, moved left to stay inside the window.
        auto *anchor = view->findChild<QToolButton *>(QStringLiteral("writerCards1"));
        // QRect's bottom is top plus height minus 1, hence the 1: a pop-up at 100 with height 40
        // has bottom 139, and the button starts at 140.
        QCOMPARE(popup->geometry().bottom() + 1, anchor->mapToGlobal(QPoint(0, 0)).y());
        const int windowRight = w.window.mapToGlobal(QPoint(w.window.width(), 0)).x();
        // Confirms that the pop-up would stick out on the right if it started at the button,
        // without which the next comparison would not show any shift.
        QVERIFY(anchor->mapToGlobal(QPoint(0, 0)).x() + popup->width() > windowRight);
        QCOMPARE(popup->x() + popup->width(), windowRight);
        // A strip flush with the lower edge of a window 300 high has bottom 299; the 2 leaves room
        // for one pixel more.
        QVERIFY(w.strip->geometry().bottom() >= w.window.height() - 2);

        // One picture of the window with the pop-up drawn where it is.
        QImage picture = w.window.grab().toImage();
        {
            // The inner block ends the painter, so that drawing is complete before the picture is
            // used.
            QPainter painter(&picture);
            // Grabbing the window does not include the separate pop-up. Both corners are taken in
            // screen coordinates, and their difference is the place of the pop-up within the
            // picture.
            painter.drawPixmap(popup->mapToGlobal(QPoint(0, 0)) - w.window.mapToGlobal(QPoint(0, 0)), popup->grab());
        }
        QLabel shown;
        // saveScreen is given a widget, so the finished picture is put on a label of exactly its
        // size.
        shown.setPixmap(QPixmap::fromImage(picture));
        shown.resize(picture.size());
        QVERIFY(!saveScreen(shown, QStringLiteral("touch-strip")).isEmpty());
        popup->hide();
    }
};

STORVANE_QTEST(TouchStripTest)

#include "TouchStripTest.moc"
