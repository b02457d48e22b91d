#include "Kit/Window/SVWindow.h"
#include "Kit/Window/UndoResponder.h"
#include "Kit/Window/WindowUndoOwner.h"
#include "Kit/Menu/MenuManager.h"

#include "support/QtTestRegistry.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// A document's chunked undo as its windows see it: a stack of named changes.
class FakeDocument : public QObject, public WindowUndoOwner
{
public:
    QStringList done;
    QStringList undone;

    bool canUndoDocument() const override { return !done.isEmpty(); }
    bool canRedoDocument() const override { return !undone.isEmpty(); }
    void undoDocument() override
    {
        if (!done.isEmpty())
            undone.append(done.takeLast());
    }
    void redoDocument() override
    {
        if (!undone.isEmpty())
            done.append(undone.takeLast());
    }
};

// A focusable widget that answers Undo and Redo itself, as the page editor does, with its steps' names.
class NamedResponder : public QWidget, public UndoResponder
{
public:
    using QWidget::QWidget;
    bool undoable = true;
    QString undoName;
    QString redoName;
    int undos = 0;

    bool canUndo() const override { return undoable; }
    bool canRedo() const override { return !redoName.isEmpty(); }
    void undo() override { ++undos; }
    void redo() override { }
    QString undoActionName() const override { return undoName; }
    QString redoActionName() const override { return redoName; }
};

// A window with a line edit, a text edit and a button in its content view.
struct Window
{
    SVWindow window;
    QLineEdit *field = new QLineEdit(&window.contentView());
    QTextEdit *text = new QTextEdit(&window.contentView());
    QPushButton *button = new QPushButton(QStringLiteral("OK"), &window.contentView());

    Window()
    {
        auto *column = new QVBoxLayout(&window.contentView());
        column->addWidget(field);
        column->addWidget(text);
        column->addWidget(button);
        button->setFocusPolicy(Qt::StrongFocus);
        window.resize(400, 300);
        window.show();
    }
};

} // namespace

class SVWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void undoGoesToTheFocusedFieldFirstThenToTheDocument()
    {
        Window w;
        FakeDocument document;
        document.done = {QStringLiteral("typing in the script")};
        w.window.setUndoOwner(&document);
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        w.window.makeFirstResponder(w.field);
        QTest::keyClicks(w.field, QStringLiteral("ab"));
        QCOMPARE(w.field->text(), QStringLiteral("ab"));
        QVERIFY(w.window.validateMenuItem(MenuItemId::undo));
        QVERIFY(!w.window.validateMenuItem(MenuItemId::redo));

        w.window.undo();
        QCOMPARE(w.field->text(), QString());
        QCOMPARE(document.done.size(), 1);
        QVERIFY(w.window.validateMenuItem(MenuItemId::redo));
        // The field has nothing left to undo: Undo reaches the document.
        w.window.undo();
        QCOMPARE(document.done, QStringList());
        QCOMPARE(document.undone, QStringList({"typing in the script"}));
        QVERIFY(!w.window.validateMenuItem(MenuItemId::undo));
        // Redo: the field first while it can, then the document.
        w.window.redo();
        QCOMPARE(w.field->text(), QStringLiteral("ab"));
        QCOMPARE(document.undone.size(), 1);
        w.window.redo();
        QCOMPARE(document.done, QStringList({"typing in the script"}));

        // A text edit routes the same way; through the menu's actions too.
        w.window.makeFirstResponder(w.text);
        QTest::keyClicks(w.text, QStringLiteral("x"));
        w.window.menuAction(MenuItemId::undo).trigger();
        QCOMPARE(w.text->toPlainText(), QString());
        QCOMPARE(document.done.size(), 1);
        w.window.menuAction(MenuItemId::undo).trigger();
        QCOMPARE(document.done.size(), 0);
    }

    // From the keyboard as from the menu: a focused text widget takes the Undo and Redo keys while it
    // has typing to take back or bring back, and leaves them to the document otherwise.
    void undoKeysGoToTheFocusedFieldFirstThenToTheDocument_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::newRow("line edit") << "line edit";
        QTest::newRow("text edit") << "text edit";
        QTest::newRow("plain text edit") << "plain text edit";
    }
    void undoKeysGoToTheFocusedFieldFirstThenToTheDocument()
    {
        QFETCH(QString, widget);
        Window w;
        auto *plain = new QPlainTextEdit(&w.window.contentView());
        w.window.contentView().layout()->addWidget(plain);
        FakeDocument document;
        document.done = {QStringLiteral("typing in the script")};
        w.window.setUndoOwner(&document);
        w.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        QWidget *field = widget == u"line edit" ? static_cast<QWidget *>(w.field)
                         : widget == u"text edit" ? static_cast<QWidget *>(w.text)
                                                  : static_cast<QWidget *>(plain);
        const auto shown = [field] {
            if (auto *line = qobject_cast<QLineEdit *>(field))
                return line->text();
            if (auto *text = qobject_cast<QTextEdit *>(field))
                return text->toPlainText();
            return qobject_cast<QPlainTextEdit *>(field)->toPlainText();
        };
        w.window.makeFirstResponder(field);
        // Nothing to redo anywhere: the key changes nothing.
        QTest::keySequence(field, QKeySequence::Redo);
        QCOMPARE(document.done, QStringList({"typing in the script"}));
        QTest::keyClicks(field, QStringLiteral("ab"));

        QTest::keySequence(field, QKeySequence::Undo);
        QCOMPARE(shown(), QString());
        QCOMPARE(document.done.size(), 1);
        QTest::keySequence(field, QKeySequence::Undo);
        QCOMPARE(document.undone, QStringList({"typing in the script"}));
        QTest::keySequence(field, QKeySequence::Redo);
        QCOMPARE(shown(), QStringLiteral("ab"));
        QCOMPARE(document.undone.size(), 1);
        QTest::keySequence(field, QKeySequence::Redo);
        QCOMPARE(document.done, QStringList({"typing in the script"}));
        QCOMPARE(shown(), QStringLiteral("ab"));
    }

    // The focused editor answers Undo for the document: the items carry its steps' names, and only while
    // it can undo or redo.
    void theFocusedResponderNamesItsSteps()
    {
        Window w;
        FakeDocument document;
        document.done = {QStringLiteral("not asked")};
        w.window.setUndoOwner(&document);
        auto *editor = new NamedResponder(&w.window.contentView());
        editor->setFocusPolicy(Qt::StrongFocus);
        w.window.contentView().layout()->addWidget(editor);
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        w.window.makeFirstResponder(editor);
        const auto shown = [&w](MenuItemId item) { return w.window.menuAction(item).text().remove(u'&'); };

        editor->undoName = QStringLiteral("Typing");
        editor->redoName = QStringLiteral("New Revision");
        QVERIFY(w.window.validateMenuItem(MenuItemId::undo));
        QVERIFY(w.window.validateMenuItem(MenuItemId::redo));
        QCOMPARE(shown(MenuItemId::undo), QStringLiteral("Undo Typing"));
        QCOMPARE(shown(MenuItemId::redo), QStringLiteral("Redo New Revision"));
        w.window.menuAction(MenuItemId::undo).trigger();
        QCOMPARE(editor->undos, 1);
        QCOMPARE(document.done.size(), 1);

        editor->undoName.clear();
        QVERIFY(w.window.validateMenuItem(MenuItemId::undo));
        QCOMPARE(shown(MenuItemId::undo), QStringLiteral("Undo"));
        // Nothing to undo: the item is plain and off, whatever name is left over.
        editor->undoable = false;
        editor->undoName = QStringLiteral("Typing");
        QVERIFY(!w.window.validateMenuItem(MenuItemId::undo));
        QCOMPARE(shown(MenuItemId::undo), QStringLiteral("Undo"));
    }

    void twoDocumentsUndoApart()
    {
        Window a;
        Window b;
        FakeDocument first;
        FakeDocument second;
        first.done = {QStringLiteral("first 1"), QStringLiteral("first 2")};
        second.done = {QStringLiteral("second 1")};
        a.window.setUndoOwner(&first);
        b.window.setUndoOwner(&second);
        a.window.makeFirstResponder(a.button);
        a.window.undo();
        QCOMPARE(first.done, QStringList({"first 1"}));
        QCOMPARE(second.done, QStringList({"second 1"}));
        b.window.undo();
        QCOMPARE(second.done, QStringList());
        QCOMPARE(first.done, QStringList({"first 1"}));
        // A window that belongs to no document does nothing.
        Window lone;
        QVERIFY(!lone.window.validateMenuItem(MenuItemId::undo));
        lone.window.undo();
        lone.window.redo();
    }

    void copyWithASelectorGoesToTheFocusedText()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QObject pane;
        int copiedByPane = 0;
        MenuManager &registry = MenuManager::shared(&pane, w.window);
        registry.add(MenuItemId::menuCopy);
        registry.currentMenuEntry()->action = [&] { ++copiedByPane; };
        registry.currentMenuEntry()->selector = QByteArrayLiteral("copy");
        QApplication::clipboard()->setText(QStringLiteral("before"));
        w.field->setText(QStringLiteral("selected words"));
        w.window.makeFirstResponder(w.field);
        w.field->selectAll();
        w.window.genericAction(MenuItemId::menuCopy);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("selected words"));
        QCOMPARE(copiedByPane, 0);
        // Without a focused text widget the entry's action runs.
        w.window.makeFirstResponder(w.button);
        w.window.menuAction(MenuItemId::menuCopy).trigger();
        QCOMPARE(copiedByPane, 1);
        registry.removeEntries(&pane);
    }

    void defaultFirstResponderTakesAnEmptyFocus()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        w.window.makeFirstResponder(w.field);
        QCOMPARE(w.window.focusWidget(), w.field);
        // Without a default view, nothing keeps the focus.
        QVERIFY(w.window.makeFirstResponder(nullptr));
        QVERIFY(!w.field->hasFocus());
        QCOMPARE(w.window.focusedTextWidget(), nullptr);
        w.window.setDefaultFirstResponder(w.text);
        QVERIFY(w.window.makeFirstResponder(nullptr));
        QCOMPARE(w.window.focusWidget(), w.text);
        // A default view that has moved to another window is passed over.
        Window other;
        w.window.makeFirstResponder(w.field);
        w.text->setParent(&other.window.contentView());
        QVERIFY(w.window.makeFirstResponder(nullptr));
        QVERIFY(w.window.focusWidget() != w.text);
        QVERIFY(w.window.makeFirstResponder(w.button));
        QCOMPARE(w.window.focusWidget(), w.button);
        // A default view that has gone leaves nothing behind.
        delete w.text;
        QCOMPARE(w.window.defaultFirstResponder(), nullptr);
    }
};

STORVANE_QTEST(SVWindowTest)

#include "SVWindowTest.moc"
