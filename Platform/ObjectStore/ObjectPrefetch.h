#pragma once

#include "ObjectStore/ManagedObject.h"

#include <cstddef>

// A hint for walks over object graphs larger than the processor's caches: asks for the head of an
// object's block to be loaded, that is its own fields and the to-one links that follow them (the
// relationships a tree walk reads: parent, first child, next). Announced one object ahead, the loads of
// the next object overlap with the work on the current one instead of following it. Nothing is read or
// changed; a null object is allowed.
inline void prefetchObjectHead(const ManagedObject *object)
{
    if (!object)
        return;
    // The object's fields and the links of a tree's items fit in the first 256 bytes of a block.
    constexpr std::size_t headBytes = 256;
    constexpr std::size_t lineBytes = 64;
    const auto *bytes = reinterpret_cast<const char *>(object);
    for (std::size_t offset = 0; offset < headBytes; offset += lineBytes)
        __builtin_prefetch(bytes + offset);
}
