#pragma once

#include "../Panes/PaneTestSupport.h"

#include "Kit/Binding/BoundTextField.h"
#include "Kit/Controls/SVPopUpButton.h"
#include "Kit/KeyValueTable/DeleteableTextField.h"
#include "Kit/KeyValueTable/TableAlerts.h"
#include "Kit/KeyValueTable/TableViewController.h"

#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/GenericKey.h"
#include "Model/GenericTable.h"
#include "Model/GenericValue.h"
#include "Model/Revision.h"

#include "ObjectStore/ObjectContext.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QMenu>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

// Alerts answered by the test: each question waits, recorded, until answer() is called; notices are
// only recorded.
class ScriptedAlerts final : public TableAlerts
{
public:
    QStringList questions;
    QStringList notices;
    std::vector<QWidget *> windows;

    void ask(QWidget *window, const QString &messageText, const QString &informativeText, const QString &yesText,
             const QString &noText, std::function<void()> yesCode) override
    {
        windows.push_back(window);
        questions << QStringList{messageText, informativeText, yesText, noText}.join(u'|');
        m_pending = std::move(yesCode);
    }
    void tell(QWidget *window, const QString &messageText, const QString &informativeText,
              const QString &okText) override
    {
        windows.push_back(window);
        notices << QStringList{messageText, informativeText, okText}.join(u'|');
    }
    // The user answers the last question.
    void answer(bool yes)
    {
        auto yesCode = std::exchange(m_pending, {});
        if (yes && yesCode)
            yesCode();
    }

private:
    std::function<void()> m_pending;
};

// A document with one character whose facts table the editor shows in a bare window. The category
// "facts" has five keys: two of the user ("Motto", "Pet") and three that come with a document, whose
// names are translation keys, shown by their texts ("Born" and so on).
struct TableWorld
{
    PaneWorld world;
    std::shared_ptr<ScriptedAlerts> alerts = std::make_shared<ScriptedAlerts>();
    Charakter *charakter = nullptr;
    std::map<QString, GenericKey *> keys;
    QWidget window;
    TableViewController *editor = nullptr;
    // The creation time of the next value made by value(): an hour ago, a second later each time, so
    // the rows keep their order and a value added now comes last.
    QDateTime nextCreation = QDateTime::currentDateTimeUtc().addSecs(-3600);

    static constexpr int leading = 120;
    static constexpr int trailing = 10;

    TableWorld()
    {
        ObjectContext &context = *world.context();
        charakter = newCharakter(context, &revision());
        for (const char *name : {"born", "died", "nationality"})
            keys[QString::fromLatin1(name)] =
                newGenericKey(context, &revision(), GenericCategory::facts, QString::fromLatin1(name), false);
        for (const char *name : {"Pet", "Motto"})
            keys[QString::fromLatin1(name)] =
                newGenericKey(context, &revision(), GenericCategory::facts, QString::fromLatin1(name), true);
        settle();
        window.resize(480, 320);
        editor = makeEditor(window, world.mainController());
        editor->setGeometry(10, 10, 460, 300);
    }
    ~TableWorld()
    {
        delete editor;
        settle();
    }

    Revision &revision() const { return world.mainController().revision(); }
    GenericTable *facts() const { return charakter->facts(); }
    ObjectContext &context() const { return *world.context(); }

    TableViewController *makeEditor(QWidget &parent, EditorController &controller, const QString &title = QStringLiteral("Facts"))
    {
        auto *made = new TableViewController(&parent);
        made->setup(world.package(), controller, title, leading, trailing,
                    {{TranslationKey::labelTitle, QStringLiteral("Facts of all characters")},
                     {TranslationKey::labelDescription, QStringLiteral("Keys that every character can use.")}},
                    QStringLiteral("Manage Facts"), alerts);
        return made;
    }
    // Shows the window with the facts table.
    void show()
    {
        editor->set(facts(), {});
        window.show();
        QApplication::setActiveWindow(&window);
        settle();
    }
    // The dispatcher's passes and the editor's queued passes, and the widgets' own events.
    void settle()
    {
        QApplication::processEvents();
        world.queue.advance(20);
        QApplication::processEvents();
    }
    GenericValue *value(const QString &key, const QString &text, GenericTable *table = nullptr)
    {
        GenericValue *made = newGenericValue(context(), &revision(), text, keys.at(key), table ? table : facts());
        made->setCreatedAt(nextCreation);
        nextCreation = nextCreation.addSecs(1);
        return made;
    }
};

// The texts of the pull-down's items, a separator as "---".
inline QStringList pullDownItems(const TableViewController &editor)
{
    QStringList items;
    for (const QAction *action : editor.add->pullDownMenu()->actions())
        items << (action->isSeparator() ? QStringLiteral("---") : action->text());
    return items;
}

// The user chooses the pull-down's item with this text.
inline bool choose(const TableViewController &editor, const QString &item)
{
    for (QAction *action : editor.add->pullDownMenu()->actions()) {
        if (!action->isSeparator() && action->text() == item) {
            action->trigger();
            return true;
        }
    }
    return false;
}

inline QStringList fieldTexts(const TableViewController &editor)
{
    QStringList texts;
    for (const DeleteableTextField *field : editor.fields())
        texts << field->textField->stringValue();
    return texts;
}
