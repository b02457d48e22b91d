#include "Reports/DiffReporter.h"

#include "Model/BaseItem.h"
#include "Model/DocumentIntegrity.h"
#include "Model/ItemFactory.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "Reports/HeckelDiff.h"
#include "Reports/HtmlDiffer.h"
#include "Reports/ModelReportController.h"
#include "Services/Localization.h"
#include "Templates/Traits.h"

#include "ObjectStore/ObjectContext.h"

#include <algorithm>
#include <vector>

QString BaseItemDiffDecorator::htmlRepresentation() const
{
    if (!m_item || !m_item->text())
        return QString();
    const AttributedString *stored = m_item->text()->storedAttributedString();
    if (!stored)
        return QString();
    // Escaped first: a "<" or "&" of the paragraph must stay text, for the differ and for the page.
    QString fragment = stored->string().toHtmlEscaped();
    const Traits traits = preferredTraits(*m_item);
    if (traits.bold)
        fragment = QStringLiteral("<b>") + fragment + QStringLiteral("</b>");
    if (traits.uppercased)
        fragment = QStringLiteral("<span style='text-transform:uppercase'>") + fragment + QStringLiteral("</span>");
    return fragment;
}

QList<const BaseItem *> diffItems(Revision &revision)
{
    QList<const BaseItem *> items;
    for (BaseItem *item = revision.root()->extremeLeft(); item; item = item->poNext()) {
        if (item->text() && item->text()->storedAttributedString())
            items.append(item);
    }
    return items;
}

namespace {

QStringList diffIdentities(const QList<const BaseItem *> &items)
{
    QStringList identities;
    identities.reserve(items.size());
    for (const BaseItem *item : items) {
        const QString sharedId = item->sharedId();
        identities.append(sharedId.isEmpty() ? QStringLiteral("-") : sharedId);
    }
    return identities;
}

} // namespace

QList<DiffRow> alignDiffRows(const QList<const BaseItem *> &first, const QList<const BaseItem *> &second)
{
    HeckelDiff heckel;
    heckel.diff(diffIdentities(first), diffIdentities(second));

    constexpr qsizetype unpaired = -1;
    constexpr qsizetype notYetKnown = -2;
    std::vector<qsizetype> oldFor(size_t(second.size()), notYetKnown);
    std::vector<bool> oldDeleted(size_t(first.size()), false);
    std::vector<bool> oldMoved(size_t(first.size()), false);
    for (const HeckelDiff::Operation &operation : heckel.result()) {
        switch (operation.kind) {
        case HeckelDiff::Operation::Kind::deleted:
            oldDeleted[size_t(operation.index)] = true;
            break;
        case HeckelDiff::Operation::Kind::inserted:
            oldFor[size_t(operation.index)] = unpaired;
            break;
        case HeckelDiff::Operation::Kind::moved:
            oldFor[size_t(operation.to)] = operation.index;
            oldMoved[size_t(operation.index)] = true;
            break;
        case HeckelDiff::Operation::Kind::updated:
            break;
        }
    }
    // The diff names only the pairs that moved. The others keep their relative order on both sides,
    // so they pair in order: the remaining new positions with the remaining old ones.
    qsizetype nextOld = 0;
    for (qsizetype &old : oldFor) {
        if (old != notYetKnown)
            continue;
        while (nextOld < first.size() && (oldDeleted[size_t(nextOld)] || oldMoved[size_t(nextOld)]))
            ++nextOld;
        Q_ASSERT(nextOld < first.size());
        old = nextOld++;
    }

    // Heckel's diff calls every pair moved that its shifts do not explain, so that one paragraph moved
    // to the top makes all others "moved" too. The pairs in the longest run that keeps the old order
    // stay; only the rest moved.
    std::vector<bool> newMoved(size_t(second.size()), true);
    {
        std::vector<qsizetype> tailOld;   // smallest old index ending a run of each length
        std::vector<qsizetype> tailNew;   // the new position of that end
        std::vector<qsizetype> previousInRun(size_t(second.size()), -1);
        for (qsizetype i = 0; i < second.size(); ++i) {
            const qsizetype old = oldFor[size_t(i)];
            if (old == unpaired) {
                newMoved[size_t(i)] = false;
                continue;
            }
            const auto at = std::lower_bound(tailOld.begin(), tailOld.end(), old);
            const size_t length = size_t(at - tailOld.begin());
            previousInRun[size_t(i)] = length > 0 ? tailNew[length - 1] : -1;
            if (at == tailOld.end()) {
                tailOld.push_back(old);
                tailNew.push_back(i);
            } else {
                *at = old;
                tailNew[length] = i;
            }
        }
        for (qsizetype i = tailNew.empty() ? -1 : tailNew.back(); i >= 0; i = previousInRun[size_t(i)])
            newMoved[size_t(i)] = false;
    }

    // A deleted paragraph follows its nearest predecessor that the second revision kept.
    std::vector<QList<qsizetype>> deletedAfter(size_t(first.size()) + 1);
    qsizetype anchor = -1;
    for (qsizetype j = 0; j < first.size(); ++j) {
        if (oldDeleted[size_t(j)])
            deletedAfter[size_t(anchor + 1)].append(j);
        else
            anchor = j;
    }

    QList<DiffRow> rows;
    rows.reserve(std::max(first.size(), second.size()));
    const auto appendDeletedAfter = [&](qsizetype old) {
        for (qsizetype j : deletedAfter[size_t(old + 1)])
            rows.append(DiffRow{first[j], nullptr, false});
    };
    appendDeletedAfter(-1);
    for (qsizetype i = 0; i < second.size(); ++i) {
        const qsizetype old = oldFor[size_t(i)];
        rows.append(DiffRow{old == unpaired ? nullptr : first[old], second[i], bool(newMoved[size_t(i)])});
        if (old != unpaired)
            appendDeletedAfter(old);
    }
    return rows;
}

DiffReporter::DiffReporter(QObject *view, QList<Revision *> revisions, std::optional<FilterObject> filters,
                           const AssetLocator *packageManager, const ReportController *controller, bool dark)
    : Reporter(view, std::move(filters), packageManager, controller, dark), m_revisions(std::move(revisions))
{
}

DiffReporter::~DiffReporter() = default;

std::optional<QString> DiffReporter::report()
{
    if (m_revisions.size() != 2)
        return std::nullopt;
    const FilterObject options = filters().value_or(FilterObject());
    const QString head = QStringLiteral("<html><head><style>") + style(options.fontSize(), options.showGray());
    // The open reads the shown revision only: a revision compared here may never have been checked, and
    // the walks below would end the program on a damaged tree or never end on a circle.
    for (const Revision *revision : m_revisions) {
        const ObjectContext *context = revision->context();
        if (context && checkRevisionIntegrity(*context, *revision).ok())
            continue;
        const QString text = QStringLiteral("Revision %1 of this document is damaged and cannot be compared. The "
                                            "other revisions are not affected; if you have a backup copy of the "
                                            "document, its copy of this revision may be intact.")
                                 .arg(revision->version());
        return head + QStringLiteral("</style></head><body><p class=problem>") + text.toHtmlEscaped()
            + QStringLiteral("</p></body></html>");
    }

    struct Line
    {
        const DiffRow *row;
        QString before;
        QString after;
        bool differs;
    };
    const QList<DiffRow> rows = alignDiffRows(diffItems(*m_revisions[0]), diffItems(*m_revisions[1]));
    std::vector<Line> lines;
    lines.reserve(size_t(rows.size()));
    bool differs = false;
    // The pairs whose words differ, each once, for one call of the differ.
    QHash<std::pair<QString, QString>, std::optional<QString>> marks;
    QList<std::pair<QString, QString>> unmarked;
    for (const DiffRow &row : rows) {
        Line line{&row, BaseItemDiffDecorator(row.first).htmlRepresentation(),
                  BaseItemDiffDecorator(row.second).htmlRepresentation(), false};
        // Presence and place count, not only text: an empty paragraph added or removed, or a paragraph
        // moved unchanged, is a change too.
        line.differs = line.before != line.after || !row.first || !row.second || row.moved;
        differs = differs || line.differs;
        if (line.before != line.after) {
            std::pair<QString, QString> pair{line.before, line.after};
            if (!marks.contains(pair)) {
                const auto known = m_lastMarks.constFind(pair);
                if (known != m_lastMarks.cend()) {
                    marks.insert(pair, *known);
                } else {
                    marks.insert(pair, std::nullopt);
                    unmarked.append(std::move(pair));
                }
            }
        }
        lines.push_back(std::move(line));
    }
    if (!unmarked.isEmpty()) {
        if (!m_differ)
            m_differ = m_differModuleFolders ? std::make_unique<HtmlDiffer>(script(), *m_differModuleFolders)
                                             : std::make_unique<HtmlDiffer>();
        const QList<std::optional<QString>> marked = m_differ->diffAll(unmarked);
        for (qsizetype index = 0; index < unmarked.size(); ++index)
            marks[unmarked[index]] = marked[index];
    }

    QString table = QStringLiteral("<table>");
    QString lastPageLabel;
    for (const Line &line : lines) {
        const DiffRow &row = *line.row;
        if (!line.differs && options.showOnlyDifferences())
            continue;
        QString rightCell = line.after;
        if (line.before != line.after)
            rightCell = marks.value({line.before, line.after}).value_or(line.after);
        if (options.showOnlyDifferences() && row.second && controller()) {
            // One heading per page: several changes on one page share it.
            const QString label = controller()->pageFor(ModelReportController::item(row.second));
            // A paragraph on an unnumbered page (the title page's "-") gets no heading of its own.
            if (!label.isEmpty() && label != QStringLiteral("-") && label != lastPageLabel) {
                table += QStringLiteral("<tr><td><h4 style='margin-top:2em'>") + loc(LocalizedString::ANALYZE_PAGE)
                    + QLatin1Char(' ') + label.toHtmlEscaped() + QStringLiteral("</h4></td>")
                    + (options.onlyLastRevision() ? QString() : QStringLiteral("<td/>")) + QStringLiteral("</tr>");
                lastPageLabel = label;
            }
        }
        table += QStringLiteral("<tr>");
        if (!options.onlyLastRevision())
            table += QStringLiteral("<td><div class=diff>") + line.before + QStringLiteral("</div></td>");
        table += QStringLiteral("<td><div class=diff>") + rightCell + QStringLiteral("</div></td></tr>");
    }
    table += QStringLiteral("</table>");
    m_lastMarks = std::move(marks);
    QString body = differs ? table : loc(LocalizedString::ANALYZE_DIFF_IDENTICAL).toHtmlEscaped();
    // Without its engine the report still shows every changed paragraph, unmarked, and says why.
    if (differs && m_differ && !m_differ->problem().isEmpty())
        body.prepend(QStringLiteral("<p class=problem>") + m_differ->problem().toHtmlEscaped() + QStringLiteral("</p>"));
    // Inserted words sit on a light green in either appearance: dark text, not the dark page's light one.
    return head + QStringLiteral("ins { color: #1e1e1e; }\n")
        // The columns share the page's width whatever their text: a few short differences kept them
        // as narrow as their words.
        + QStringLiteral("table { width: 100%; table-layout: fixed; }\n</style></head><body>") + body
        + QStringLiteral("</body></html>");
}
