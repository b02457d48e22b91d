#pragma once

#include <QList>
#include <QString>

#include <memory>

class ObjectContext;
class Template;

// The paragraph template of a document lives in its object context's user information under "template",
// so that every piece of code that holds an object of the document reaches it through the object's
// context. The package puts it there when it opens the document.

// The document's template; a context without one is a fault of whoever opened the document and ends the
// program.
const Template &documentTemplate(const ObjectContext &context);
std::shared_ptr<Template> sharedDocumentTemplate(const ObjectContext &context); // null when none
bool hasTemplate(const ObjectContext &context);
// The template is one for a book; false without template.
bool bookBased(const ObjectContext &context);
// The template has an item of that name, or one that extends that kind.
bool supports(const ObjectContext &context, const QString &item);
// Stores the last of the templates whose name is `chosenTemplate`. False, with the context unchanged,
// when none has that name.
[[nodiscard]] bool addTemplates(ObjectContext &context, const QList<std::shared_ptr<Template>> &templates,
                                const QString &chosenTemplate);
