/*
 * Gives a template its two starting items, searches the item list and derives lookup names from
 * the template's name.
 */
#include "Templates/Template.h"

#include "Templates/TemplateItem.h"

#include <algorithm>

Template::Template()
{
    items << std::make_shared<TemplateItem>(QStringLiteral("SceneContainer"), QStringLiteral("Scene"), true)
          << std::make_shared<TemplateItem>(QStringLiteral("RootContainer"), QStringLiteral("Root"), true);
}

bool Template::hasAct() const
{
    return std::any_of(items.cbegin(), items.cend(), [](const std::shared_ptr<TemplateItem> &item) {
        return item->extends == QLatin1String("Act") || item->extends == QLatin1String("ActInfo");
    });
}

std::shared_ptr<TemplateItem> Template::findItemByNameOrExtends(const QString &name) const
{
    for (const auto &item : items) {
        if (item->name == name)
            return item;
    }
    // A name match anywhere beats a kind match: "Scene" finds an item of that name even though the
    // hidden SceneContainer, which extends Scene, stands before it.
    for (const auto &item : items) {
        if (item->extends == name)
            return item;
    }
    return nullptr;
}

QString Template::coverFile() const
{
    QString file = name;
    file.remove(QLatin1Char(' '));
    file.remove(QLatin1Char('-'));
    return QStringLiteral("Cover") + file;
}

QString Template::localizationKey() const
{
    QString key = name;
    // Hyphens stay here, unlike in coverFile(): "A-B c" gives "TEMPLATE_A-BC" but "CoverABc".
    key.remove(QLatin1Char(' '));
    return QStringLiteral("TEMPLATE_") + key.toUpper();
}
