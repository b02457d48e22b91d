#pragma once

#include "Reports/ReportController.h"

#include <functional>

class BaseItem;
class Charakter;
class Location;
class Props;
class Revision;

// The reports' view of one revision of an open document: its item tree as the model holds it, the
// book links of its items, and the page labels that the layout gives them. Handles are the model's
// own objects; they stay valid while the revision's items are not changed. Main thread only.
class ModelReportController final : public ReportController
{
public:
    // The label of the first page on which the layout placed the item; empty when the item has no
    // place in the layout, "-" when its pages give no label (as EditorController::pageFor answers).
    using PageLabels = std::function<QString(const BaseItem &item)>;

    // `revision` is the revision the window edits; null gives a document without items. The page
    // labels are the window's (EditorController::reportPageLabels); without them every label is empty.
    explicit ModelReportController(Revision *revision, PageLabels pageLabels = {});

    static const ReportItem *item(const BaseItem *item);
    static const BaseItem *baseItem(const ReportItem *item);
    static const ReportElement *element(const Charakter *charakter);
    static const ReportElement *element(const Location *location);
    static const ReportElement *element(const Props *props);

    bool isBook() const override;
    const ReportItem *root() const override;
    ItemKind kind(const ReportItem *item) const override;
    const ReportItem *parent(const ReportItem *item) const override;
    QList<const ReportItem *> children(const ReportItem *item) const override;
    std::optional<QString> text(const ReportItem *item) const override;
    // The act's outline row; empty for an item of any other kind.
    QString outlineText(const ReportItem *item) const override;
    QString pageFor(const ReportItem *item) const override;
    bool contains(const ReportItem *who, const ReportElement *element) const override;

private:
    Revision *m_revision;
    PageLabels m_pageLabels;
};
