#pragma once

#include "Import/ImportError.h"
#include "Import/ImportedScript.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The text of a Fountain file and what the decoding had to guess.
struct DecodedFountain
{
    QString text;
    QStringList warnings;
};

// The text of a Fountain file: a byte-order mark decides between UTF-8, UTF-16 LE and UTF-16 BE, and
// then the bytes must be valid. Without one, a file with a valid UTF-8 sequence of more than one byte is
// UTF-8, each byte that is not part of a valid sequence becomes U+FFFD and a warning names their lines;
// a file with bytes above 0x7F and not one valid sequence among them is Windows-1252 (Latin-1 with
// typographic quotes and dashes at 0x80 to 0x9F). A NUL byte is refused.
ImportResult<DecodedFountain> decodeFountain(const QByteArray &bytes);

// Classifies Fountain text by the Fountain 1.1 syntax. Lines end at LF, CRLF or CR; indentation is
// ignored. Consecutive lines of action, and the lines of dialogue between a cue or parenthetical and the
// next one, are one paragraph whose lines are parted by "\n"; a line of two blanks inside action or a
// speech is an empty line of it. Emphasis markers become the paragraphs' emphasis (FountainSyntax::readEmphasis).
// A title page is read only from a first line "Key: value" with a title-page key, or a key whose value
// follows on indented lines. Notes, synopses and (outside act templates) sections become script notes of
// the paragraph before them, or of the first paragraph when none comes before (an empty one of action
// when the file has no other). Boneyard is left out;
// every line left out is named in the script's warnings.
ImportedScript readFountain(const QString &text, const ImportVocabulary &vocabulary);
