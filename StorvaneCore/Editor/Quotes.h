#pragma once

#include <QString>
#include <QtGlobal>

class EditorController;

// The typographic quote styles of a document: 14 rows of two characters, the opening and the closing
// quote. Rows 0 to 6 are the double-quote styles, rows 7 to 13 the single-quote styles; a style index i
// (0 to 6) selects row i for double quotes and row 7 + i for single quotes. An index outside 0 to 6 (a
// damaged or newer document) selects the straight quotes of row 0 or 7.
class Quotes
{
public:
    Quotes() = delete;

    // One of the 14 style strings contains the string.
    static bool isQuote(const QString &string);
    // The opening (or closing) quote of the style, as a string.
    static QString quotes(bool opening, bool isDouble, int index);
    // A quote typed at character offset `caret` of `string` opens: at offset 0, or when an even number
    // of the first `caret` characters are characters of the style's string. Characters are counted
    // through TextUnits (an emoji is one character).
    static bool shouldOpen(int index, bool isDouble, const QString &string, qsizetype caret);
    // The style index under "single" ("double") in the controller's package metadata: 0 when absent, not
    // an integer, or outside 0 to 6.
    static int single(const EditorController &controller);
    static int double_(const EditorController &controller);

    // The style string (opening and closing quote) of the index.
    static QString style(bool isDouble, int index);
};
