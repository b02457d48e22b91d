#pragma once

#include <memory>

class ObjectModel;

// The object model of a document: every entity class of this folder registers itself under this name.
inline constexpr char documentModelName[] = "Document";
// Grows with every change of the entities, their attributes or relationships; stores remember the
// version that wrote them and older ones are migrated when opened.
inline constexpr int documentModelVersion = 1;

// The document model, assembled once and shared by every document context.
std::shared_ptr<const ObjectModel> documentModel();
