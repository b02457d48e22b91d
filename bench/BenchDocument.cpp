/*
 * Builds in-memory documents for the benchmarks in two stages: an empty one with templates,
 * services and a first revision, then one with a generated script on top. The second stage calls
 * the first and creates the root item before the script that hangs from it. A template that does
 * not parse or is not found ends the process through qFatal.
 */
#include "BenchDocument.h"

#include "Model/DocumentModel.h"
#include "Model/Revision.h"
#include "Templates/DocumentTemplate.h"
#include "Templates/ShippedTemplates.h"
#include "Templates/TemplateParser.h"
#include "Model/ItemFactory.h"
#include "Layout/LayoutDocumentServices.h"
#include "StorvaneCore/support/ScriptGenerator.h"

#include <QSizeF>

namespace {

constexpr QSizeF letterPaper(612, 792);

} // namespace

BenchDocument makeBenchDocument(const QString &templateName)
{
    // Parsed on the first call only; later documents are given the same list.
    static const QList<std::shared_ptr<Template>> templates = [] {
        TemplateParser parser;
        if (const auto parsed = parser.parse(shippedTemplatesText().value_or(QString())); !parsed)
            qFatal("The shipped templates do not parse: %s", qPrintable(parsed.error().message()));
        return parser.templates();
    }();
    BenchDocument document;
    document.context = std::make_unique<ObjectContext>(documentModel());
    if (!addTemplates(*document.context, templates, templateName))
        qFatal("No shipped template named %s", qPrintable(templateName));
    setDocumentServices(*document.context, std::make_shared<LayoutDocumentServices>());
    document.revision = newRevision(*document.context, letterPaper).value();
    return document;
}

GeneratedBenchDocument makeGeneratedBenchDocument(const ScriptOptions &options, const QString &templateName)
{
    GeneratedBenchDocument document;
    // Moves the new document into the base part alone; root and items are filled below.
    static_cast<BenchDocument &>(document) = makeBenchDocument(templateName);
    document.revision->setVersion(1);
    document.root = createItem(*document.context, document.revision, ItemType::root, {});
    document.items = generateScript(*document.context, document.revision, document.root, options).items;
    document.context->processPendingChanges();
    return document;
}
