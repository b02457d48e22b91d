/*
 * Keeps a document's template as a variant in the object context's user info and reads it back.
 * Choosing by name ends in set, and the lookups build on templateIfAny, except for hasTemplate,
 * which only tests the key.
 */
#include "Package/ContextTemplate.h"

#include "Foundation/FatalError.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/Templates/Template.h"

namespace ContextTemplate {

std::shared_ptr<Template> templateIfAny(const ObjectContext &context)
{
    const QVariant value = context.userInfo().value(templateKey);
    // A value of another type under the key counts as no template, although hasTemplate still
    // answers true for it.
    if (!value.canConvert<std::shared_ptr<Template>>())
        return nullptr;
    return value.value<std::shared_ptr<Template>>();
}

std::shared_ptr<Template> documentTemplate(const ObjectContext &context)
{
    auto found = templateIfAny(context);
    if (!found)
        fatalError(QStringLiteral("The object context has no template"));
    return found;
}

bool hasTemplate(const ObjectContext &context)
{
    return context.userInfo().contains(templateKey);
}

bool bookBased(const ObjectContext &context)
{
    const auto found = templateIfAny(context);
    return found && found->isBook;
}

bool supports(const ObjectContext &context, const QString &item)
{
    // Needs a template: without one documentTemplate raises the fatal error, whereas bookBased
    // just answers false.
    return documentTemplate(context)->findItemByNameOrExtends(item) != nullptr;
}

PackageStatus add(ObjectContext &context, const QList<std::shared_ptr<Template>> &templates,
                  const QString &chosenTemplate)
{
    std::shared_ptr<Template> chosen;
    for (const auto &candidate : templates)
        if (candidate->name == chosenTemplate)
            chosen = candidate;
    if (!chosen)
        return PackageError::templateNotFound(chosenTemplate);
    set(context, std::move(chosen));
    return {};
}

void set(ObjectContext &context, std::shared_ptr<Template> documentTemplate)
{
    // Inserting replaces a template stored earlier under the key.
    context.userInfo().insert(templateKey, QVariant::fromValue(std::move(documentTemplate)));
}

} // namespace ContextTemplate
