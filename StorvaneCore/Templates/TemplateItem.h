#pragma once

#include "Foundation/Result.h"
#include "Templates/Traits.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QtContainerFwd>

#include <memory>
#include <optional>

class ArchiveValue;
using ArchiveMap = QMap<QString, ArchiveValue>;

// The style of one paragraph kind within a template: which item kind it styles (`extends`), its font,
// indents (inches), spacing (points), alignment and flags. Items are shared: the template's list, the
// package metadata and the text-format inspector all hold the same object.
class TemplateItem
{
public:
    // Every field at its default, named "undef" extending "undef".
    TemplateItem();
    TemplateItem(const QString &name, const QString &extends, bool hidden);

    QString name;
    QString extends;                      // the item kind styled, e.g. "Dialogue"
    std::optional<QString> alignment;     // "center", "left", "right" or "justified"
    std::optional<QString> font;          // font family
    std::optional<QString> shortcut;
    QStringList styles;                   // any of "bold", "italic", "underlined"
    std::optional<float> left;            // left indent from the paper edge, inches
    std::optional<float> right;           // right indent from the paper edge, inches
    float spaceBefore = 0;                // points
    bool startsNewPage = false;
    bool startsAct = false;
    bool hasIntExt = true;
    bool endsAct = false;
    std::optional<QString> followedBy;    // name of the item that naturally follows
    float spaceAfter = 0;                 // points
    std::optional<float> fontSize;        // points
    bool uppercased = false;
    bool hidden = false;
    qint64 spacing = 0;                   // line spacing: 0 normal, 1 for 1.2, 2 for 1.5, 3 for double
    QColor color = QColor(0, 0, 0);
    std::optional<Traits> cachedTraits;   // the traits last written into this item; never archived

    // Equal when name and kind are equal; no other field counts.
    bool operator==(const TemplateItem &other) const { return name == other.name && extends == other.extends; }

    // True for the kinds a paragraph can be turned into: General, Persona, Dialogue, Parenthetical,
    // IntExt, Title, ActInfo.
    bool transformable() const;

    // The package-metadata key of an item name: "template_item_" + the name's escaped, quoted debug form
    // with blanks as '_', lower-cased, without double quotes ("Scene Heading" → "template_item_scene_heading").
    static QString key(const QString &name);

    // The string-table key of an item's display name: "ITEM_NAME_" + the name upper-cased, blanks as '_'.
    static QString localizationKey(const QString &name);

    // The archived form: every field but cachedTraits, optional ones only when set.
    ArchiveMap encode() const;
    // Reads an archived item strictly: every value is type-checked; a missing or unusable value keeps the
    // field's default (name and extends become empty text when missing).
    static std::shared_ptr<TemplateItem> decode(const ArchiveMap &archive);

    // The same through the bytes of a keyed archive, as the package metadata stores them.
    QByteArray archivedData() const;
    static Result<std::shared_ptr<TemplateItem>, Failure> unarchive(const QByteArray &data);

    // A multi-line text for debugging: a header with the name, then one "field: value" line per field.
    QString description() const;
};
