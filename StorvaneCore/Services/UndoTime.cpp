/*
 * Formats an optional time stamp as text, with a fallback for none.
 */
#include "Services/UndoTime.h"

QString UndoTime::description() const
{
    return time ? QStringLiteral("> %1").arg(*time) : QStringLiteral("> nil");
}
