#pragma once

#include <QByteArray>

class ExportSource;

// The script as Fountain text (UTF-8), written so that the Fountain reader gives back the same items:
// the title page as "Key: value" lines, act lines as "# ", headings with their scene number ("#12A#"),
// action, transitions, centred action ("> <"), speeches (the second cue of a dual dialogue ends in "^")
// and "===" after a paragraph that ends its page. A line that would read as another kind gets its
// forcing mark ("." heading, "!" action, "@" cue, ">" transition, "~" before dialogue that would read as
// a parenthetical, lyric or page break); "\" escapes "*", "_", "\" and the second "[" of "[[", so that no text reads
// as emphasis, a note or boneyard. Line breaks inside a paragraph become blanks and NUL is left out.
// Fountain has no shot: a shot is written as action.
QByteArray fountainDocument(const ExportSource &source);
