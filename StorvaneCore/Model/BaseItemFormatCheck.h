#pragma once

#include <optional>

class BaseItem;
struct FormatProblem;

// The format check of an item: its text first, then its place among its siblings. Offsets and lengths
// count characters.
// A role of BaseItem, its only subclass: it holds no data and works on the item it is part of.
class BaseItemFormatCheck
{
public:
    // The first formatting problem of the item, with offsets in characters.
    std::optional<FormatProblem> hasError() const;

private:
    friend class BaseItem;
    BaseItemFormatCheck() = default;
    ~BaseItemFormatCheck() = default;

    const BaseItem &self() const;
};
