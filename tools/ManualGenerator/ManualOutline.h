#pragma once

#include <string>
#include <string_view>
#include <vector>

// The manual's outline on qpdf, in a file of its own: qpdf 11.3's headers do not compile as C++20 under
// clang, so this file is compiled as C++17 and its interface uses the standard library only.
namespace ManualOutline {

struct Entry
{
    std::string title; // UTF-8
    int level = 1;     // 1 for a top-level item; an entry one level deeper than the one before is its child
    int page = 0;      // zero-based
    double left = 0;   // the destination in PDF user space (points, origin at the page's lower left)
    double top = 0;
};

struct Outcome
{
    std::string pdf;   // the PDF with its outline, when `error` is empty
    std::string error; // what went wrong, in qpdf's words or ours
};

// `pdf` with an outline of `entries` (in reading order), each going to its page with an /XYZ destination
// that keeps the reader's zoom. The document opens with the outline shown. An error when the PDF cannot
// be read, an entry names a page it lacks, or an entry skips a level.
Outcome addOutline(std::string_view pdf, const std::vector<Entry> &entries);

} // namespace ManualOutline
