/*
 * Builds an in-memory tree of nodes and serves it through the ReportController interface. That
 * interface deals in opaque pointers, so item() casts a node's address to a handle and the private
 * node() casts it back; a handle must therefore come from this class and is never a real
 * ReportItem. Tests grow the tree from root() with add(), which sets both the parent and the child
 * direction, and the nodes live as long as the document.
 */
#pragma once

#include "Reports/ReportController.h"

#include <QList>
#include <QSet>
#include <QString>

#include <deque>
#include <optional>

// A small document for report tests: an item tree built in code, the characters, locations or props
// linked to its items, and a page label per item.
class FakeDocument : public ReportController
{
public:
    using Kind = ItemKind;

    struct Node
    {
        Kind kind = Kind::other;
        std::optional<QString> text;
        QString outline;
        QString page;
        Node *parent = nullptr;
        QList<Node *> children;
        QSet<int> links; // element numbers
    };

    // Creating the root here keeps the deque from being empty, which both root() overloads rely on
    // when they take front().
    explicit FakeDocument(bool book = false) : m_book(book) { m_nodes.push_back(Node{Kind::root}); }

    Node *root() { return &m_nodes.front(); }
    Node *add(Node *parent, Kind kind, std::optional<QString> text = std::nullopt, const QString &page = QString())
    {
        m_nodes.push_back(Node{kind, std::move(text), QString(), page, parent, {}, {}});
        Node *node = &m_nodes.back();
        // The parent is dereferenced, so it must not be null; children() later reports siblings in
        // the order they were added.
        parent->children.append(node);
        return node;
    }
    Node *addAct(Node *parent, const QString &title, const QString &page)
    {
        Node *act = add(parent, Kind::act, title, page);
        act->outline = title;
        return act;
    }
    void link(Node *node, int element) { node->links.insert(element); }

    static const ReportItem *item(const Node *node) { return reinterpret_cast<const ReportItem *>(node); }
    // Elements are named by their number; the handle never points at anything.
    static const ReportElement *element(int number)
    {
        // Adding one keeps element 0 from becoming a null handle: 0 travels as address 1, and
        // contains() subtracts one to get 0 back.
        return reinterpret_cast<const ReportElement *>(quintptr(number) + 1);
    }

    bool isBook() const override { return m_book; }
    const ReportItem *root() const override { return item(&m_nodes.front()); }
    ItemKind kind(const ReportItem *item) const override { return node(item)->kind; }
    // The root has no parent, so its handle comes out null, which ends a walk up the tree.
    const ReportItem *parent(const ReportItem *item) const override { return FakeDocument::item(node(item)->parent); }
    QList<const ReportItem *> children(const ReportItem *item) const override
    {
        QList<const ReportItem *> result;
        for (const Node *child : node(item)->children)
            result.append(FakeDocument::item(child));
        return result;
    }
    std::optional<QString> text(const ReportItem *item) const override { return node(item)->text; }
    QString outlineText(const ReportItem *item) const override { return node(item)->outline; }
    QString pageFor(const ReportItem *item) const override { return node(item)->page; }
    bool contains(const ReportItem *who, const ReportElement *element) const override
    {
        return node(who)->links.contains(int(reinterpret_cast<quintptr>(element) - 1));
    }

private:
    static const Node *node(const ReportItem *item) { return reinterpret_cast<const Node *>(item); }

    bool m_book;
    std::deque<Node> m_nodes; // stable addresses
};
