#pragma once

#include <QString>

#include <optional>

// The path of the templates text shipped with the core library: the resource "templates" with the
// extension "txt", found under the core framework's bundle identifier.
QString shippedTemplatesPath();

// That text, or none when it cannot be read.
std::optional<QString> shippedTemplatesText();
