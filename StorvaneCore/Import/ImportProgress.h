#pragma once

// What an import tells of its progress, and how it learns that it should stop: filled by the caller (the
// application's progress dialog, a test). Called on the import's thread, between its steps and every few
// hundred paragraphs inside the long ones, so an implementation that lets the user cancel may run its
// event loop there.
class ImportProgress
{
public:
    virtual ~ImportProgress() = default;

    // How much of the import is done, from 0 to 1, never falling.
    virtual void report(double fraction) = 0;
    // Whether the import should stop. Asked between the steps that make nothing in the document.
    virtual bool isCancelled() const = 0;
};
