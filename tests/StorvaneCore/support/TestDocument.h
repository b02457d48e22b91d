#pragma once

#include "Model/ItemType.h"
#include "Model/TemplateDocumentServices.h"

#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

class BaseItem;
class MainQueueTestDriver;
class ObjectContext;
class Revision;
class Root;
class Template;

// The document services of the tests: those of the template, with small stand-ins for what the layout
// derives from it. The paragraph style of a text is the item's alignment and line spacing; the default
// geometry of an item is that of its template item (indents in inches × 72).
class TestDocumentServices : public TemplateDocumentServices
{
public:
    static constexpr QSizeF letterPaper{612, 792};

    void applyParagraphStyle(Text &text) const override;
    AttributedString withParagraphStyle(const AttributedString &string, qint64 alignment,
                                        qint64 spacing) const override;
    ItemGeometry defaultGeometry(const BaseItem &item) const override;
};

// An in-memory document as the tests need it: a context of the document model with the shipped
// template of that name (the "Screenplay" by default), the test services, and a first revision
// (version 1) with its root. Other services (the layout's, for the tests above the model) can be given.
// Ends the test with a failure when the template cannot be had.
class TestDocument
{
public:
    explicit TestDocument(const QString &templateName = QStringLiteral("Screenplay"),
                          std::shared_ptr<DocumentServices> services = nullptr);
    ~TestDocument();

    ObjectContext &context() { return *m_context; }
    Revision *revision() const { return m_revision; }
    Root *root() const { return m_root; }
    MainQueueTestDriver &queue() { return *m_queue; }
    // Makes another revision of the context with a root (an imported one) the document's revision.
    void show(Revision &revision);

    // A new item of the revision, unlinked; text kinds get `text` ("" when none is given).
    BaseItem *item(ItemType type, const std::optional<QString> &text = std::nullopt,
                   Revision *revision = nullptr);
    // Appends `child` as the last child of `parent`, keeping the tree's links.
    static void append(BaseItem *parent, BaseItem *child);
    // A scene with a heading and the given general paragraphs, appended to the root.
    BaseItem *scene(const QString &heading, const QStringList &paragraphs);

    // The templates shipped with the library, parsed once.
    static const QList<std::shared_ptr<Template>> &shippedTemplates();

    TestDocument(const TestDocument &) = delete;
    TestDocument &operator=(const TestDocument &) = delete;

private:
    std::unique_ptr<MainQueueTestDriver> m_queue;
    std::unique_ptr<ObjectContext> m_context;
    Revision *m_revision = nullptr;
    Root *m_root = nullptr;
};
