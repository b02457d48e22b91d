#include "Import/Importer.h"

#include "Import/FdxReader.h"
#include "Import/FountainReader.h"
#include "Import/ScriptBuilder.h"

#include <QFile>

namespace {

constexpr qint64 maximumFileSize = 64LL * 1024 * 1024;

ImportResult<QByteArray> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ImportError(ImportError::Kind::unreadable, file.errorString());
    if (file.size() > maximumFileSize)
        return ImportError(ImportError::Kind::tooLarge);
    // Read one byte past the limit, so that a file that grows while it is read is refused as well.
    QByteArray bytes = file.read(maximumFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return ImportError(ImportError::Kind::unreadable, file.errorString());
    if (bytes.size() > maximumFileSize)
        return ImportError(ImportError::Kind::tooLarge);
    return bytes;
}

} // namespace

ImportFormat importFormatFor(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(".fountain"), Qt::CaseInsensitive) ? ImportFormat::fountain
                                                                                : ImportFormat::fdx;
}

ImportResult<ImportedScript> readScript(const QByteArray &bytes, ImportFormat format,
                                        const ImportVocabulary &vocabulary)
{
    if (bytes.size() > maximumFileSize)
        return ImportError(ImportError::Kind::tooLarge);
    if (format == ImportFormat::fdx)
        return readFdx(bytes, vocabulary);
    ImportResult<DecodedFountain> decoded = decodeFountain(bytes);
    if (!decoded)
        return decoded.error();
    ImportedScript script = readFountain(decoded.value().text, vocabulary);
    script.warnings = decoded.value().warnings + script.warnings;
    return script;
}

ImportResult<ImportedDocument> importScript(const QString &path, ObjectContext &context, const QSizeF &defaultPaperSize)
{
    ImportResult<QByteArray> bytes = readFile(path);
    if (!bytes)
        return bytes.error();
    ImportResult<ImportedScript> script = readScript(bytes.value(), importFormatFor(path), importVocabulary(context));
    if (!script)
        return script.error();
    ModelResult<Revision *> built = buildImportedScript(context, script.value(), defaultPaperSize);
    if (!built)
        return ImportError(ImportError::Kind::cannotBuild, built.error().message());
    return ImportedDocument{built.value(), script.value().warnings};
}
