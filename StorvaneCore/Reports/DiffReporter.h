#pragma once

#include "Reports/Reporter.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

class BaseItem;
class HtmlDiffer;
class Revision;

// One paragraph of a revision as the difference report compares it: its text, HTML-escaped, in the
// wrappers of the bold and upper-case traits of its kind. A placeholder (no item) stands for the side
// of a row that a revision lacks and gives the empty text, as does an item without text.
class BaseItemDiffDecorator
{
public:
    explicit BaseItemDiffDecorator(const BaseItem *item = nullptr) : m_item(item) {}

    const BaseItem *item() const { return m_item; }
    void setItem(const BaseItem *item) { m_item = item; }

    // Upper case outside bold: "<span style='text-transform:uppercase'><b>text</b></span>".
    QString htmlRepresentation() const;

private:
    const BaseItem *m_item = nullptr;
};

// One row of the report: the paragraph of the first revision and that of the second; one of them is
// null where only one revision has the paragraph.
struct DiffRow
{
    const BaseItem *first = nullptr;
    const BaseItem *second = nullptr;
    // The paragraph changed its place among the paragraphs both revisions have.
    bool moved = false;
    bool operator==(const DiffRow &) const = default;
};

// The items of a revision that are compared: those with text, in post order (reading order).
QList<const BaseItem *> diffItems(Revision &revision);

// Pairs the paragraphs of two revisions by their shared identity (Heckel's diff; items without one all
// share the identity "-"). Every paragraph of both lists appears in exactly one row. The rows follow the
// second list; a paragraph only the first has follows the row of its predecessor in the first list (or
// leads, when it has none), so a deletion stands where it stood. Of the paired paragraphs the fewest
// are marked moved that leave the others in their old order.
QList<DiffRow> alignDiffRows(const QList<const BaseItem *> &first, const QList<const BaseItem *> &second);

// The difference report of two revisions: a two-column table, the first revision's paragraph on the
// left and the second's on the right with word marks (ins/del) where the two differ. Reads the filters'
// showOnlyDifferences, onlyLastRevision, fontSize and showGray; the page labels come from the
// controller, which must answer for the second revision's items. One differ engine per reporter, made at
// its first report with its script evaluated once, and called once per report with all differing pairs.
// A reporter kept for several reports (the light and the dark page, a rebuild after an edit) reuses the
// marks of its last report for the pairs that come again. Main thread only.
class DiffReporter : public Reporter
{
public:
    DiffReporter(QObject *view, QList<Revision *> revisions, std::optional<FilterObject> filters,
                 const AssetLocator *packageManager, const ReportController *controller, bool dark);
    ~DiffReporter() override;

    const QList<Revision *> &revisions() const { return m_revisions; }
    void setRevisions(QList<Revision *> revisions) { m_revisions = std::move(revisions); }

    // None unless exactly two revisions are set; the body is the localized "identical" text when no
    // paragraph differs. A revision that fails checkRevisionIntegrity() is not compared: the body then
    // names it as damaged.
    std::optional<QString> report() override;

    // The folders, in their order, where the differ's engine module is looked for when a report first
    // needs it; where it is installed unless set. When it cannot be loaded, the report shows the changed
    // paragraphs without word marks and, above them, why.
    void setDifferModuleFolders(QStringList folders) { m_differModuleFolders = std::move(folders); }

private:
    QList<Revision *> m_revisions;
    std::optional<QStringList> m_differModuleFolders;
    std::unique_ptr<HtmlDiffer> m_differ;
    // The marks of the last report's differing pairs, by (first text, second text).
    QHash<std::pair<QString, QString>, std::optional<QString>> m_lastMarks;
};
