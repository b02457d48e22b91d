#pragma once

#include "Model/ModelError.h"

class ObjectContext;

// Whether an opened store holds a document that the model can work on: at least one revision, the
// revisions in one chain from a first to a last one, a root item in every revision whose tree passes
// BaseItem::validate(), and a revision for every item. The operations of the model rely on these and end
// the program (or never end a walk) when they do not hold, so a document is checked when it is opened
// and, when damaged, refused with the error.
ModelResult<void> checkDocumentIntegrity(const ObjectContext &context);
