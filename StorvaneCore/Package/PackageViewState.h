#pragma once

// What the document's views keep beside its package (the pictures they draw): made by a higher layer,
// which the package cannot name, and dropped with the package manager. Not the package's state: nothing
// of it is saved.
class PackageViewState
{
public:
    virtual ~PackageViewState() = default;
};
