#pragma once

#include "Import/ImportError.h"
#include "Import/ImportedScript.h"

#include <QByteArray>
#include <QString>

// The text of a Fountain file: a byte-order mark decides between UTF-8, UTF-16 LE and UTF-16 BE;
// without one the bytes are strict UTF-8 or else Latin-1. A NUL byte is refused.
ImportResult<QString> decodeFountain(const QByteArray &bytes);

// Classifies Fountain text by the Fountain 1.1 syntax. Lines end at LF, CRLF or CR; indentation is
// ignored. Every line of action or dialogue is a paragraph of its own. Notes, synopses and (outside act
// templates) sections become script notes of the paragraph before them, or of the first paragraph when
// none comes before; boneyard is dropped.
ImportedScript readFountain(const QString &text, const ImportVocabulary &vocabulary);

// The text without Fountain's emphasis markers ("***", "**", "*", "_"), each removed only as a pair
// around text; a backslash before "*", "_", "\" or "[" keeps that character as it is (an escaped "[" is
// what keeps a text's "[[" from opening a note).
QString withoutEmphasis(const QString &text);
