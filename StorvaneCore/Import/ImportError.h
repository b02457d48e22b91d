#pragma once

#include "Foundation/Result.h"

#include <QString>

// Why a screenplay file could not be imported, in words the user can be shown. An import that fails has
// made no object in the document.
class ImportError
{
public:
    enum class Kind {
        unreadable,        // the file cannot be opened or read
        tooLarge,          // past the size a screenplay can have
        undecodable,       // text that no supported encoding reads (or holds a NUL byte)
        notWellFormed,     // XML that does not parse
        notFinalDraft,     // no root element, or one that is not "FinalDraft"
        tooDeep,           // elements nested past the limit
        tooManyParagraphs, // more paragraphs than the limit
        cannotBuild,       // the document refused the new revision
        cancelled,         // the user stopped the import
    };

    ImportError(Kind kind, QString detail = QString());

    Kind kind() const { return m_kind; }
    // The sentence for the user, with the detail (a line number, a parser's words) when there is one.
    QString message() const;

private:
    Kind m_kind;
    QString m_detail;
};

template <class T>
using ImportResult = Result<T, ImportError>;
