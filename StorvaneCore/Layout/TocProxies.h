#pragma once

#include "Layout/ProxyKinds.h"

#include <QStringList>

class Root;

// The table of contents: not its item's own text but, for every act at the top of the document, the act's
// line with its page label, and the act's scenes, either as one paragraph of headings with their page
// labels in brackets (kind 1, the modern style) or one line per scene with a dotted leader and the label at
// the right margin (any other kind, the standard style). The labels are those of the previous layout;
// `upToDate()` tells whether a layout now would show the same table.
class TocProxy : public Proxy
{
public:
    using Proxy::Proxy;

    // The kind of `Toc` that selects the modern style.
    static constexpr qint64 modernKind = 1;

    QSizeF calcNaturalSize() override;
    LayoutInfo poLayout(const Ruler &ruler) override;

    // What the table showed at its last layout.
    const QStringList &lastRun() const { return m_lastRun; }
    void setLastRun(const QStringList &run) { m_lastRun = run; }
    bool upToDate() const;
    // Per act: its table-of-contents text, its page label, then per scene the heading's first line and the
    // scene's page label. Empty without a root above the item.
    QStringList signature() const;
    // Takes the caret's attribute from every canvas of the table and adds the style toggle beside its
    // first one.
    void common();

private:
    // What the table lists, read once per layout for both its signature and its lines.
    struct ListedScene;
    struct ListedAct;
    static std::vector<ListedAct> listedActs(const Root &root);
    QStringList signatureOf(const std::vector<ListedAct> &acts) const;
    LayoutInfo poLayoutModern(const Ruler &ruler, const std::vector<ListedAct> &acts);
    LayoutInfo poLayoutStandard(const Ruler &ruler, const std::vector<ListedAct> &acts);
    // The label of the page of the act line of an act or of the heading of a scene; "" otherwise.
    QString pageFor(const BaseItem &item) const;
    const Root *findRoot() const;
    // The label right-aligned in a 30-point box at the right margin, level with the ruler.
    void addPageNumber(const AttributedString &label, const Ruler &at, const Traits &traits);
    // A dotted leader line one point high across the text width, at the height on the ruler's page.
    void addLeader(const Ruler &at, double y);

    QStringList m_lastRun;
};

// The container of a table of contents: it ends its page, so whatever follows starts on a new one.
class TocContainerProxy : public Proxy
{
public:
    using Proxy::Proxy;

    bool isContainerKind() const override { return true; }
    LayoutInfo poLayout(const Ruler &ruler) override;
};
