#pragma once

#include "Model/BaseItem.h"

#include <optional>

// A scene heading: a paragraph whose text starts with the interior or exterior prefix as typed.
class IntExt final : public BaseItem
{
    STORVANE_ENTITY(IntExt, BaseItem)
public:
    // The scene or section number.
    STORVANE_ATTRIBUTE(QString, number, setNumber)
    STORVANE_ATTRIBUTE(qint64, color, setColor)
    STORVANE_ATTRIBUTE(bool, showColor, setShowColor)
    STORVANE_ATTRIBUTE(QString, label, setLabel)
    STORVANE_ATTRIBUTE(QString, mark, setMark)

    ItemType type() const override { return ItemType::intExt; }
    // The interior/exterior prefix the text starts with, ignoring case; the exterior one when none.
    QString staticPrefix() const override;
    // Removes a heading that holds nothing but a prefix once the selection starts elsewhere.
    void destroy(const ItemSelection &selection) override;
    void removeKindPrefix(const std::optional<QString> &revisionId) override { deletePrefix(revisionId); }
    void addKindPrefix(const std::optional<QString> &revisionId) override { canonize(revisionId); }

    // The heading upper-cased with the parts between " - " trimmed; none without text.
    std::optional<QString> sanitized() const;
    // The prefix texts: upper-cased localized texts in a screenplay whose heading template item has the
    // interior/exterior flag, empty otherwise (books, unknown template items).
    QString _INT() const;
    QString _EXT() const;
    QString _INTEXT() const;
    // The three above in the order a heading's text is matched against them, the combined one first; the
    // template is looked up once for all three.
    QStringList prefixesLongestFirst() const;
    bool isPrefixOnly() const;
    bool isInt() const;
    bool isExt() const;
    bool isIntExt() const;
    // Removes a typed prefix of any form: the text up to its first full stop, unless a blank comes first;
    // then one leading blank.
    void deleteWithHeuristic(const std::optional<QString> &revisionId);
    // Removes the known prefixes, the longest first.
    void deletePrefix(const std::optional<QString> &revisionId);
    // An imported heading without its prefix (the localized texts, the longest that matches first).
    static QString removePrefix(const QString &string);
    // Replaces the prefix by that of "Interior", "Exterior" or "Interior/Exterior"; another name only
    // removes it.
    void set(const QString &type, const std::optional<QString> &revisionId);
    // A heading without prefix gets the interior one.
    void canonize(const std::optional<QString> &revisionId);
};
