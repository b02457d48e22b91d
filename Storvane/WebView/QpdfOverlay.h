#pragma once

#include <string>
#include <string_view>

// The page overlay on qpdf, in a file of its own: qpdf 11.3's headers do not compile as C++20 under
// clang (JSON.hh keeps a std::vector of a type that is still incomplete; fixed in qpdf 11.4), so this
// file is compiled as C++17 and its interface uses the standard library only.
namespace QpdfOverlay {

struct Outcome
{
    std::string pdf;   // the PDF made, when `error` is empty
    std::string error; // what went wrong, in qpdf's words
};

// The pages of `printed` with page i of `layers` drawn over page i, fitted into the printed page's trim
// box; the printed page's content stays as it is. An error when either cannot be read or their page
// counts differ.
Outcome overlay(std::string_view printed, std::string_view layers);

} // namespace QpdfOverlay
