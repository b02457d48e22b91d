#pragma once

#include <QList>
#include <QString>

#include <optional>

// Opaque names of a document's objects as the reports pass them around: a script item, and the
// character, location or prop that a report is about. Only the ReportController that hands them out
// looks inside; they stay valid while one report is being built.
class ReportItem;
class ReportElement;

// What the reports read of the window's editor controller: the document's kind, the current
// revision's item tree and the page labels. The application answers it over the document model;
// the reports never change anything through it. Main thread only.
class ReportController
{
public:
    enum class ItemKind { root, act, scene, sceneHeading, other };

    virtual ~ReportController() = default;

    // Whether the document's template is for a book; false when there is no object context.
    virtual bool isBook() const = 0;
    // The root item of the current revision; null when there is none.
    virtual const ReportItem *root() const = 0;
    virtual ItemKind kind(const ReportItem *item) const = 0;
    // Null for the root.
    virtual const ReportItem *parent(const ReportItem *item) const = 0;
    // In sibling order.
    virtual QList<const ReportItem *> children(const ReportItem *item) const = 0;
    // The string of the item's attributed text; none when the item has no text or the text has no
    // attributed text.
    virtual std::optional<QString> text(const ReportItem *item) const = 0;
    // The title an act shows in the outline.
    virtual QString outlineText(const ReportItem *item) const = 0;
    // The label of the page on which the item stands.
    virtual QString pageFor(const ReportItem *item) const = 0;
    // Whether the item's book characters, locations or props (by the element's kind) hold the element;
    // false for an element of any other kind.
    virtual bool contains(const ReportItem *who, const ReportElement *element) const = 0;
};
