#pragma once

#include "Templates/GeometryItem.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class PackageManager;
class TemplateItem;

// One paragraph template (a document style such as a screenplay or a book): its name, fixture number,
// book flag, page margins and items. Templates are shared by everything that reads the template list.
class Template
{
public:
    // Named "undefined?", holding the two hidden container items "SceneContainer" (Scene) and
    // "RootContainer" (Root), which every template has before its defined items.
    Template();

    QString name = QStringLiteral("undefined?");
    qint64 fixture = 0;
    bool isBook = false;
    PackageManager *packageManager = nullptr; // not owned; nothing sets it yet
    QList<std::shared_ptr<TemplateItem>> items;
    std::optional<GeometryItem> geometry;

    // True when some item styles an act ("Act") or an act line ("ActInfo").
    bool hasAct() const;

    // The first item with that name; else the first item extending that kind; else null.
    std::shared_ptr<TemplateItem> findItemByNameOrExtends(const QString &name) const;

    // "Cover" + the name without blanks and hyphens: the image shown for the template.
    QString coverFile() const;

    // The string-table key of the template's display name: "TEMPLATE_" + the name without blanks,
    // upper-cased.
    QString localizationKey() const;
};
