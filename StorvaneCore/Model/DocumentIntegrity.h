#pragma once

#include "Model/ModelError.h"

#include <optional>

class ObjectContext;

// Whether an opened store holds a document that the model can work on: at least one revision, the
// revisions in one chain from a first to a last one, and a root item in every revision. The operations of
// the model rely on these and end the program when they do not hold, so a document is checked when it
// is opened and, when damaged, refused with the error.
std::optional<ModelError> checkDocumentIntegrity(const ObjectContext &context);
