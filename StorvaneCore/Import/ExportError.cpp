/*
 * Turns the kind of a failed export into a sentence for the user and adds the detail, if there is
 * one.
 */
#include "Import/ExportError.h"

#include <utility>

ExportError::ExportError(Kind kind, QString detail)
    : m_kind(kind)
    , m_detail(std::move(detail))
{
}

QString ExportError::message() const
{
    QString text;
    switch (m_kind) {
    case Kind::unknownFormat:
        text = QStringLiteral("The script cannot be exported in this format.");
        break;
    case Kind::noData:
        text = QStringLiteral("The script could not be converted for the export.");
        break;
    case Kind::writeFailed:
        text = QStringLiteral("The exported file could not be written.");
        break;
    }
    // The detail follows after a space, so it should read as a sentence or a bracketed addition of
    // its own.
    return m_detail.isEmpty() ? text : text + u' ' + m_detail;
}
