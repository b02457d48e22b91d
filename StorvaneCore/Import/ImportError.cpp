/*
 * Turns the kind of a failed import and an optional detail into English text for the user, put
 * together anew at each call.
 */
#include "Import/ImportError.h"

#include <utility>

// Taken by value and moved on, so a temporary detail reaches the member without a copy of its
// characters.
ImportError::ImportError(Kind kind, QString detail)
    : m_kind(kind)
    , m_detail(std::move(detail))
{
}

QString ImportError::message() const
{
    QString text;
    // Without a default label, a kind added to the enum but not here leaves the text empty.
    switch (m_kind) {
    case Kind::unreadable:
        text = QStringLiteral("The file cannot be read.");
        break;
    case Kind::tooLarge:
        text = QStringLiteral("The file is too large for a screenplay.");
        break;
    case Kind::undecodable:
        text = QStringLiteral("The file is not text in a known encoding.");
        break;
    case Kind::notWellFormed:
        text = QStringLiteral("The file is not well-formed XML.");
        break;
    case Kind::notFinalDraft:
        text = QStringLiteral("The file is not a Final Draft screenplay.");
        break;
    case Kind::tooDeep:
        text = QStringLiteral("The file's elements are nested too deeply.");
        break;
    case Kind::tooManyParagraphs:
        text = QStringLiteral("The file holds too many paragraphs.");
        break;
    case Kind::cannotBuild:
        text = QStringLiteral("The imported screenplay cannot be made into a document.");
        break;
    case Kind::cancelled:
        text = QStringLiteral("The import was cancelled.");
        break;
    }
    // The detail follows the full stop after one blank, so tooLarge with "Limit: 64." ends "for a
    // screenplay. Limit: 64."; an empty detail adds no trailing blank.
    return m_detail.isEmpty() ? text : text + QLatin1Char(' ') + m_detail;
}
