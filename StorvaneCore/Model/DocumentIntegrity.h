#pragma once

#include "Model/ModelError.h"

class ObjectContext;

class Revision;

// Whether an opened store holds a document that the model can work on: at least one revision, the
// revisions in one chain from a first to a last one, a root item in the shown (last) revision whose tree
// passes BaseItem::validate(), and a revision for every item. The operations of the model rely on these
// and end the program (or never end a walk) when they do not hold, so a document is checked when it is
// opened and, when damaged, refused with the error. The other revisions are read only when something
// reaches them; checkRevisionIntegrity() checks one of them then.
ModelResult<void> checkDocumentIntegrity(const ObjectContext &context);

// The same checks for one revision: a root whose tree passes BaseItem::validate(), and nothing found
// damaged in what the store has read so far.
ModelResult<void> checkRevisionIntegrity(const ObjectContext &context, const Revision &revision);
