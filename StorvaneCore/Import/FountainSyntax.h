#pragma once

#include "Import/ImportedScript.h"

#include <QString>
#include <QStringView>

#include <vector>

class QRegularExpression;

// What the Fountain reader and writer agree on, so that what one writes the other reads alike.
namespace FountainSyntax {

// A scene heading's prefix: INT, EXT, EST, INT./EXT, INT/EXT or I/E in any case, then "." or a blank.
const QRegularExpression &headingPattern();

// No lower-case letter in it.
bool isUpperCase(const QString &text);

bool hasLetter(const QString &text);

// A line of three or more "=" and nothing else: a page break, wherever it stands.
bool isPageBreak(QStringView line);

// A key of the title page: "Title", "Credit", "Author", "Authors", "Source", "Draft date", "Date",
// "Contact", "Copyright", "Notes" or "Revision", in any case.
bool isTitleKey(QStringView key);

// Reads the emphasis markers of a paragraph's text in one pass: "*" italic, "**" bold, "***" both and
// "_" underline, nested in any order. A marker opens before a character that is no blank and not after
// a letter or digit, and closes after one that is no blank and not before a letter or digit; one that
// finds no partner stays as it is. A pair may enclose the line breaks ("\n") of the paragraph, as a song
// in italics over the lines of a speech; it never reaches past the paragraph. A backslash before "*", "_", "\" or "[" keeps that character as it is (an escaped "[" is what
// keeps a text's "[[" from opening a note).
// Answers the text without its markers and the emphasis they gave it.
EmphasisedText readEmphasis(QStringView marked);

// A paragraph's text as Fountain: every character that would read as markup escaped, and the emphasis
// (ranges within the text) as markers, a pair enclosing line breaks ("\n") where the emphasis goes on
// over them. The lines must come trimmed: the reader would take their blanks for markup. Emphasis the
// markers could not carry back, such as a change of emphasis inside a word, is left out; the characters
// always read back as they are.
QString writeEmphasis(QStringView line, const std::vector<EmphasisRun> &emphasis);

} // namespace FountainSyntax
