/*
 * Sets up a small document for tests, with shipped templates, document services, one revision and
 * its root, and offers shortcuts for filling it. The constructor installs templates and services
 * before it asks those services for a revision, then creates the root in that revision. item()
 * makes loose items, append() attaches them, and scene() does both; they work on the current
 * revision and root, which show() replaces. The services here supply simple paragraph styles and a
 * geometry taken from the template.
 */
#include "TestDocument.h"

#include "Foundation/MainQueue.h"
#include "Model/BaseItem.h"
#include "Model/DocumentModel.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "Templates/DocumentTemplate.h"
#include "Templates/ShippedTemplates.h"
#include "Templates/Template.h"
#include "Templates/TemplateItem.h"
#include "Templates/TemplateParser.h"
#include "Templates/Traits.h"
#include "Text/AttributedString.h"
#include "Model/ItemFactory.h"

#include <gtest/gtest.h>

#include <array>

// Text without a parent item, without an attributed string or with an empty one is left alone, as
// there is nothing to take the style from or put it on.
void TestDocumentServices::applyParagraphStyle(Text &text) const
{
    const BaseItem *item = text.parent();
    const std::optional<AttributedString> attributed = text.attributedString();
    if (!item || !attributed || attributed->isEmpty())
        return;
    text.setAttributedString(withParagraphStyle(*attributed, item->alignment(), item->spacing()));
}

// Both numbers are indexes from 0 to 3: alignment 1 is centred, spacing 2 gives a line spacing of
// 5. Anything else, negatives included, makes at() throw, except for an empty string, which
// returns first. The style goes on a copy, so the caller's string stays as it was.
AttributedString TestDocumentServices::withParagraphStyle(const AttributedString &string, qint64 alignment,
                                                          qint64 spacing) const
{
    static constexpr std::array<TextAlignment, 4> alignments{TextAlignment::Left, TextAlignment::Center,
                                                             TextAlignment::Right, TextAlignment::Justified};
    static constexpr std::array<double, 4> lineSpacings{0, 2, 5, 10};
    if (string.isEmpty())
        return string;
    ParagraphStyle style;
    style.alignment = alignments.at(std::size_t(alignment));
    style.lineSpacing = lineSpacings.at(std::size_t(spacing));
    MutableAttributedString copy = string;
    copy.setParagraphStyle(style, copy.wholeRange());
    return AttributedString(copy);
}

ItemGeometry TestDocumentServices::defaultGeometry(const BaseItem &item) const
{
    ItemGeometry geometry;
    const std::shared_ptr<TemplateItem> templateItem = templateItemObject(item);
    if (!templateItem)
        return geometry;
    // Only the side margins are scaled: a left of 1.5 becomes 108, and a missing one 0. The spaces
    // before and after are taken as they are.
    geometry.left = templateItem->left.value_or(0) * 72;
    geometry.right = templateItem->right.value_or(0) * 72;
    geometry.spaceBefore = templateItem->spaceBefore;
    geometry.spaceAfter = templateItem->spaceAfter;
    geometry.alignment = Traits::alignmentIndex(templateItem->alignment.value_or(QString()));
    return geometry;
}

const QList<std::shared_ptr<Template>> &TestDocument::shippedTemplates()
{
    // Parsed once per process, on first use, and shared by later callers. If loading or parsing
    // fails, the empty list is kept for the rest of the run.
    static const QList<std::shared_ptr<Template>> templates = [] {
        TemplateParser parser;
        const std::optional<QString> text = shippedTemplatesText();
        if (!text || !parser.parse(*text).ok())
            return QList<std::shared_ptr<Template>>();
        return parser.templates();
    }();
    return templates;
}

TestDocument::TestDocument(const QString &templateName, std::shared_ptr<DocumentServices> services)
    : m_queue(std::make_unique<MainQueueTestDriver>())
    , m_context(std::make_unique<ObjectContext>(documentModel()))
{
    // ADD_FAILURE marks the test as failed without leaving the constructor, so the steps below
    // still run.
    if (!addTemplates(*m_context, shippedTemplates(), templateName))
        ADD_FAILURE() << "No shipped template named " << templateName.toStdString();
    // Must come before newRevision(), which is called on the services installed here.
    setDocumentServices(*m_context, services ? std::move(services) : std::make_shared<TestDocumentServices>());
    ModelResult<Revision *> made = requiredDocumentServices(*m_context).newRevision(*m_context, TestDocumentServices::letterPaper);
    if (!made) {
        ADD_FAILURE() << made.error().message().toStdString();
        return;
    }
    m_revision = made.value();
    m_revision->setVersion(1);
    m_root = static_cast<Root *>(createItem(*m_context, m_revision, ItemType::root, {}));
}

TestDocument::~TestDocument() = default;

// The item belongs to a revision but has no parent until it is appended. A text kind gets a text
// even if none is passed, and a text passed for another kind is dropped.
BaseItem *TestDocument::item(ItemType type, const std::optional<QString> &text, Revision *revision)
{
    ItemCreation creation;
    if (isTextKind(type))
        creation.text = text.value_or(QString(QLatin1String("")));
    return createItem(*m_context, revision ? revision : m_revision, type, creation);
}

void TestDocument::append(BaseItem *parent, BaseItem *child)
{
    parent->append(*child);
}

// The heading goes in first, then the paragraphs in order; the finished scene joins the end of the
// root's children.
BaseItem *TestDocument::scene(const QString &heading, const QStringList &paragraphs)
{
    BaseItem *scene = item(ItemType::scene);
    append(scene, item(ItemType::intExt, heading));
    for (const QString &paragraph : paragraphs)
        append(scene, item(ItemType::general, paragraph));
    append(m_root, scene);
    return scene;
}

// Revision and root change together, so that later items and scenes land in the same revision.
void TestDocument::show(Revision &revision)
{
    m_revision = &revision;
    m_root = revision.root();
}
