/*
 * Registers the builders of the two completion lists under their names. When a CompletionPopup
 * loads its interface, the builder puts a table into a helper widget, wraps that in a popover and
 * hands all three to the popup that asked.
 */
#include "CompletionInterfaces.h"

#include "CompletionPopup.h"
#include "CompletionTable.h"

#include "Services/Bundle.h"

#include <QVBoxLayout>

namespace CompletionInterfaces {

namespace {

template<class Table>
QList<QObject *> build(QObject *owner, QSize size, Popover::Form form)
{
    // An owner of another class gets an empty list, and no widgets are created.
    auto *popup = dynamic_cast<CompletionPopup *>(owner);
    if (!popup)
        return {};
    auto *helper = new QWidget;
    auto *layout = new QVBoxLayout(helper);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *table = new Table(helper);
    layout->addWidget(table);
    helper->resize(size);
    auto *popover = new Popover(helper, nullptr, form);
    popover->setContentSize(size);
    // The popup's constructor tests these three pointers after loading and stops with a fatal
    // error if one is null.
    popup->helperView = helper;
    popup->tableView = table;
    popup->popover = popover;
    return {popover};
}

} // namespace

QString characterPopup()
{
    // The static's initializer runs on the first call, so later calls do not register the name
    // again.
    static const QString name = [] {
        const QString named = QStringLiteral("CharacterPopup");
        cachedBundle().registerInterface(named, [](QObject *owner) {
            return build<CharacterTable>(owner, QSize(150, characterListHeight), Popover::Form::takesKeyboard);
        });
        return named;
    }();
    return name;
}

QString scenePopup()
{
    static const QString name = [] {
        const QString named = QStringLiteral("ScenePopup");
        cachedBundle().registerInterface(named, [](QObject *owner) {
            return build<SceneTable>(owner, QSize(sceneListWidth, sceneListHeight), Popover::Form::withoutActivation);
        });
        return named;
    }();
    return name;
}

} // namespace CompletionInterfaces
