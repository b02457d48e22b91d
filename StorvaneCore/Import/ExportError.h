#pragma once

#include "Foundation/Result.h"

#include <QString>
#include <QStringList>

// Why an export wrote no file, in words the user can be shown. A failed export leaves the file that was
// at the destination as it was.
class ExportError
{
public:
    enum class Kind {
        unknownFormat, // no writer for the format asked for
        noData,        // the conversion gave no data to write
        writeFailed,   // the file could not be written
    };

    ExportError(Kind kind, QString detail = QString());

    Kind kind() const { return m_kind; }
    QString message() const;

private:
    Kind m_kind;
    QString m_detail;
};

// What a successful export has to tell: what it left out, one sentence each.
struct ExportReport
{
    QStringList warnings;
};

using ExportResult = Result<ExportReport, ExportError>;
