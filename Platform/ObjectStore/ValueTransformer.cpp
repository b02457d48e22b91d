#include "ObjectStore/ValueTransformer.h"

#include <QHash>

#include <unordered_map>

namespace ValueTransformers {

namespace {
// Node-based, so that pointers handed out stay valid while others are added.
std::unordered_map<QString, ValueTransformer> &registry()
{
    static std::unordered_map<QString, ValueTransformer> transformers;
    return transformers;
}
} // namespace

void add(const QString &name, ValueTransformer transformer)
{
    registry()[name] = std::move(transformer);
}

const ValueTransformer *find(const QString &name)
{
    const auto found = registry().find(name);
    return found == registry().end() ? nullptr : &found->second;
}

} // namespace ValueTransformers
