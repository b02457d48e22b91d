#pragma once

#include "Package/PackageError.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <memory>

class ObjectContext;
class Template;

Q_DECLARE_METATYPE(std::shared_ptr<Template>)

// The document's template, kept in the object context's user info under "template" when the package
// opens, so that any code holding a model object reaches it through the object's context.
namespace ContextTemplate {

inline const QString templateKey = QStringLiteral("template");

// The context's template. A context without one is a broken invariant of the package's opening.
std::shared_ptr<Template> documentTemplate(const ObjectContext &context);
// The template, or null when the context has none.
std::shared_ptr<Template> templateIfAny(const ObjectContext &context);
// True when the user info holds any value under "template".
bool hasTemplate(const ObjectContext &context);
// The template's book flag; false without a template.
bool bookBased(const ObjectContext &context);
// Whether the template has an item of that name, or one extending that kind.
bool supports(const ObjectContext &context, const QString &item);
// Keeps the last of the templates that bears the chosen name. Without one, the user info stays as it
// was and the answer is templateNotFound.
PackageStatus add(ObjectContext &context, const QList<std::shared_ptr<Template>> &templates,
                  const QString &chosenTemplate);
void set(ObjectContext &context, std::shared_ptr<Template> documentTemplate);

} // namespace ContextTemplate
