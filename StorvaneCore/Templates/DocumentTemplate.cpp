/*
 * Stores a document's chosen template in the context's user information and looks it up again. The
 * lookups go through sharedDocumentTemplate, except hasTemplate, which only tests for the key.
 * addTemplates must have succeeded before documentTemplate or supports is called, since both end
 * the program without a template.
 */
#include "Templates/DocumentTemplate.h"

#include "Foundation/FatalError.h"
#include "ObjectStore/ObjectContext.h"
#include "Templates/Template.h"

#include <QVariant>

namespace {
const QString templateKey = QStringLiteral("template");
} // namespace

std::shared_ptr<Template> sharedDocumentTemplate(const ObjectContext &context)
{
    const auto found = context.userInfo().constFind(templateKey);
    if (found == context.userInfo().constEnd())
        return nullptr;
    return found->value<std::shared_ptr<Template>>();
}

const Template &documentTemplate(const ObjectContext &context)
{
    const std::shared_ptr<Template> found = sharedDocumentTemplate(context);
    if (!found)
        fatalError(QStringLiteral("The document has no template"));
    // The local pointer ends here, so the reference stays valid only while the context's entry or
    // another owner keeps the template.
    return *found;
}

bool hasTemplate(const ObjectContext &context)
{
    return context.userInfo().contains(templateKey);
}

bool bookBased(const ObjectContext &context)
{
    const std::shared_ptr<Template> found = sharedDocumentTemplate(context);
    return found && found->isBook;
}

bool supports(const ObjectContext &context, const QString &item)
{
    return documentTemplate(context).findItemByNameOrExtends(item) != nullptr;
}

bool addTemplates(ObjectContext &context, const QList<std::shared_ptr<Template>> &templates,
                  const QString &chosenTemplate)
{
    std::shared_ptr<Template> chosen;
    // No break on a match: a later template of the same name replaces an earlier one.
    for (const std::shared_ptr<Template> &candidate : templates) {
        if (candidate && candidate->name == chosenTemplate)
            chosen = candidate;
    }
    if (!chosen)
        return false;
    context.userInfo().insert(templateKey, QVariant::fromValue(chosen));
    return true;
}
