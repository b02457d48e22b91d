// What a plain keystroke costs the Write pane's columns beside the editor: a letter typed at the end of
// an action paragraph changes nothing the inspector or the touch strip shows, so neither repaints nor
// rebuilds anything for it.
#include "WriterTestSupport.h"
#include "Inspector/InspectorTestSupport.h"

#include "support/QtTestRegistry.h"

#include "EditorView/EditorView.h"
#include "Kit/TouchStrip/TouchBarView.h"
#include "Kit/TouchStrip/TouchStrip.h"
#include "Kit/Window/SVWindow.h"
#include "Panes/Write/Writer.h"

#include "Editor/EditorController.h"
#include "Editor/EditorSelecting.h"
#include "Model/BaseItem.h"
#include "Model/ItemType.h"
#include "Model/Root.h"

#include <QAction>
#include <QApplication>
#include <QPaintEvent>
#include <QPointer>
#include <QTest>

#include <set>
#include <vector>

using namespace Qt::StringLiterals;
using namespace InspectorTestSupport;

namespace {

// The paints of a widget and of every widget below it while it is watched, and whether a widget was
// added below it or went.
class KeystrokePaintWatch final : public QObject
{
public:
    explicit KeystrokePaintWatch(QWidget &top) : m_top(&top), m_before(widgetsBelow(top))
    {
        for (QWidget *widget : m_before)
            widget->installEventFilter(this);
    }

    QStringList painted;

    bool sameWidgets() const { return m_top && widgetsBelow(*m_top) == m_before; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            const QRect area = static_cast<QPaintEvent *>(event)->rect();
            painted << u"%1 %2x%3"_s.arg(QString::fromLatin1(watched->metaObject()->className()))
                           .arg(area.width())
                           .arg(area.height());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static std::set<QWidget *> widgetsBelow(QWidget &top)
    {
        std::set<QWidget *> widgets{&top};
        for (QWidget *child : top.findChildren<QWidget *>())
            widgets.insert(child);
        return widgets;
    }

    QPointer<QWidget> m_top;
    std::set<QWidget *> m_before;
};

// The longest action paragraph of the script: typing at its end opens no completion list.
BaseItem *longestActionParagraph(EditorController &controller)
{
    BaseItem *chosen = nullptr;
    qsizetype longest = 0;
    controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
        const qsizetype length = item.textString().value_or(QString()).size();
        if (item.type() == ItemType::general && length > longest) {
            chosen = &item;
            longest = length;
        }
    });
    return chosen;
}

// The caret at the end of the paragraph, the keyboard focus in the editor.
bool caretAtTheEndOf(WriteWorld &world, BaseItem &paragraph)
{
    world.controller->selecting().select(paragraph, paragraph.textString().value_or(QString()).size(), false);
    world.settle();
    world.window->activateWindow();
    world.editor().setFocus(Qt::OtherFocusReason);
    world.settle();
    return QApplication::focusWidget() == &world.editor();
}

} // namespace

class WritePaneKeystrokeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachInspectorTabStaysStillWhileALetterIsTyped_data()
    {
        QTest::addColumn<int>("tab");
        const char *names[] = {"characters", "locations", "props", "script notes",
                               "general notes", "attributes", "text", "cards"};
        for (int tab = 0; tab < 8; ++tab)
            QTest::newRow(names[tab]) << tab;
    }

    // The shown pane of each tab: the letter reaches the text, and the inspector paints nothing and
    // makes or drops no widget.
    void eachInspectorTabStaysStillWhileALetterIsTyped()
    {
        QFETCH(int, tab);
        WriteWorld world;
        BaseItem *paragraph = longestActionParagraph(*world.controller);
        QVERIFY(paragraph);
        QVERIFY(caretAtTheEndOf(world, *paragraph));
        selectTab(world, -1);
        selectTab(world, tab);
        QVERIFY(inspectorOf(world).activeController());
        QVERIFY(caretAtTheEndOf(world, *paragraph));
        // A first letter lets whatever the first keystroke sets up once settle (a new undo chunk).
        QTest::keyClicks(&world.editor(), u"a"_s);
        world.settle();

        const QString before = paragraph->textString().value_or(QString());
        KeystrokePaintWatch watch(*world.writer()->inspectorParentView());
        QTest::keyClicks(&world.editor(), u"b"_s);
        world.settle();
        QCOMPARE(paragraph->textString().value_or(QString()), before + u'b');
        QVERIFY2(watch.painted.isEmpty(), qPrintable(watch.painted.join(u", "_s)));
        QVERIFY(watch.sameWidgets());
    }

    // The touch strip shown under the editor keeps its bar, unpainted, while a letter is typed; a move
    // into a cue, whose bar offers the cast, brings another bar.
    void theTouchStripKeepsItsBarWhileALetterIsTyped()
    {
        WriteWorld world;
        TouchStrip &strip = world.window->touchStrip();
        strip.toggleAction()->setChecked(true);
        BaseItem *paragraph = longestActionParagraph(*world.controller);
        QVERIFY(paragraph);
        QVERIFY(caretAtTheEndOf(world, *paragraph));
        QTest::keyClicks(&world.editor(), u"a"_s);
        world.settle();
        const QPointer<TouchBarView> bar = strip.barView();
        QVERIFY(bar);
        QCOMPARE(strip.provider(), static_cast<QWidget *>(&world.editor()));

        const QString before = paragraph->textString().value_or(QString());
        KeystrokePaintWatch watch(strip);
        QTest::keyClicks(&world.editor(), u"b"_s);
        world.settle();
        QCOMPARE(paragraph->textString().value_or(QString()), before + u'b');
        QCOMPARE(strip.barView(), bar.data());
        QVERIFY2(watch.painted.isEmpty(), qPrintable(watch.painted.join(u", "_s)));
        QVERIFY(watch.sameWidgets());

        BaseItem *cue = nullptr;
        world.controller->rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
            if (!cue && item.type() == ItemType::persona)
                cue = &item;
        });
        QVERIFY(cue);
        world.controller->selecting().select(*cue, 0, false);
        world.settle();
        QVERIFY(strip.barView());
        QVERIFY(strip.barView() != bar.data());
        strip.toggleAction()->setChecked(false);
    }
};

STORVANE_QTEST(WritePaneKeystrokeTest)

#include "WritePaneKeystrokeTest.moc"
