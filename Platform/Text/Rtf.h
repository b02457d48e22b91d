#pragma once

#include "Foundation/Result.h"
#include "Text/AttributedString.h"

#include <QByteArray>
#include <QString>

// Our RTF writer and reader for the attributes that our texts use: fonts (family, size, bold, italic),
// foreground and background colour, underline style and colour, paragraph style and kerning.
//
// Written documents hold no document attributes (page size, margins). The RTF of our own writer reads
// back to the same attributed string, at RTF's own resolution: sizes in half points, lengths in twips,
// colours with 8 bits per channel and without alpha. Custom attributes such as "Revision" and the
// line-break mode have no place in RTF and are not written.
//
// Reading takes RTF from anywhere: it keeps the text and the attributes it knows and passes over
// everything else. Damaged input gives an error or as much of the text as could be read; it never
// crashes and never loops without end.
namespace Rtf {

struct ReadLimits
{
    qsizetype maximumBytes = 64 * 1024 * 1024;
    int maximumDepth = 256; // nesting of groups
};

// Plain ASCII: everything else is written as \uN escapes.
QByteArray write(const AttributedString &text);

Result<AttributedString, Failure> read(const QByteArray &rtf, const ReadLimits &limits = {});

} // namespace Rtf
