/*
 * Supplies the element hooks for a list of props, reading and changing them through the editor's
 * current revision and the package's object context. Creating and deleting each run inside a named
 * UndoStep. Names are compared in capitals both when sorting and when looking for an unused one.
 */
#include "Kit/Lists/OrganizePropsListDelegate.h"

#include "Kit/Lists/ImageCache.h"
#include "Kit/Lists/ListView.h"
#include "Kit/Lists/NamedListOrder.h"
#include "Kit/Lists/SVTableView.h"

#include "Editor/EditorController.h"
#include "Editor/UndoStep.h"
#include "Model/ContextFactories.h"
#include "Model/Props.h"
#include "Model/PropsMedia.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageManager.h"
#include "Services/Localization.h"

#include <QSet>

#include <algorithm>

// The package manager comes last here but second in the base constructor.
OrganizePropsListDelegate::OrganizePropsListDelegate(EditorController &controller, SelectionObjects *selectionObjects,
                                                     QWidget *parentView, PackageManager &packageManager)
    : ListViewDelegate<Props>(controller, packageManager, selectionObjects, parentView)
{
}

SelectionObjectsKind OrganizePropsListDelegate::selectionObjectsKind()
{
    return SelectionObjectsKind::organizeProps;
}

bool OrganizePropsListDelegate::shouldBeShown(Props *element, const QString &string)
{
    return element->matches(string);
}

bool OrganizePropsListDelegate::isSmaller(Props *element, Props *than)
{
    return isListedBefore(*element, element->name(), *than, than->name());
}

Props *OrganizePropsListDelegate::create()
{
    Revision *revision = &controller->revision();
    ObjectContext *context = packageManager->objectContext();
    Q_ASSERT_X(context, "OrganizePropsListDelegate::create", "props are created in an open document");
    // The assertion vanishes in release builds, so this return covers them. It comes before the
    // UndoStep is built, so no step is made for nothing.
    if (!context)
        return nullptr;
    const UndoStep step(*controller, QStringLiteral("New Prop"));
    QList<std::optional<QString>> names;
    QSet<QString> capitalised;
    for (Props *props : Props::find(*revision)) {
        // Read as a QVariant to tell a name that was never set from an empty one; an unset name is
        // listed as nullopt and blocks no proposal.
        const QVariant name = props->value(QStringLiteral("name"));
        names.append(name.isValid() ? std::optional<QString>(name.toString()) : std::nullopt);
        if (name.isValid())
            capitalised.insert(name.toString().toUpper());
    }
    // The name is compared in capitals, as it is stored: a proposal that only differs in case from a
    // name in use is taken as in use too, and the next one is asked for.
    for (;;) {
        const QString proposed = loc(LocalizedString::DOCUMENT_PROPS_UNNAMED, NamesInUse(names));
        const QString name = proposed.toUpper();
        if (!capitalised.contains(name))
            return newProps(*context, revision, name);
        // A rejected proposal joins the names in use, so the next round has one more to avoid. If
        // LAMP exists and "Lamp" is proposed, "Lamp" is added and another name is requested.
        names.append(proposed);
    }
}

void OrganizePropsListDelegate::destroy(ListView<Props> &, Props *element)
{
    // An element without a context is left alone, as there is nothing to delete it from.
    if (element && element->context())
        UndoStep::run(*controller, QStringLiteral("Delete Prop"), [element] { element->context()->deleteObject(element); });
}

std::optional<QImage> OrganizePropsListDelegate::icon(Props *element)
{
    return ImageCache::of(*packageManager).cache(*packageManager, *element, CacheVersion::smallRoundedGrayBorder);
}

QString OrganizePropsListDelegate::labelValue(Props *element)
{
    // The substitute text is for display only; isSmaller() still sorts by the empty name, which
    // puts such a prop first.
    const QString name = element->name();
    return name.isEmpty() ? QStringLiteral("E1112") : name;
}

void OrganizePropsListDelegate::doubleClicked(Props *element, ListRowView *)
{
    // The default action does nothing, so an owner need not set one, but assigning an empty
    // function would make this call throw.
    if (element)
        action(element);
}
