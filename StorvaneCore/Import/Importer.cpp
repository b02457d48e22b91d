#include "Import/Importer.h"

#include "Import/FdxReader.h"
#include "Import/FountainReader.h"
#include "Import/ImportProgress.h"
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

namespace {

class NoProgress final : public ImportProgress
{
public:
    void report(double) override {}
    bool isCancelled() const override { return false; }
};

// readScript, telling when a Fountain file is decoded and stopping there when cancelled.
ImportResult<ImportedScript> readTold(const QByteArray &bytes, ImportFormat format, const ImportVocabulary &vocabulary,
                                      ImportProgress &progress, double decodedShare)
{
    if (bytes.size() > maximumFileSize)
        return ImportError(ImportError::Kind::tooLarge);
    if (format == ImportFormat::fdx)
        return readFdx(bytes, vocabulary);
    ImportResult<DecodedFountain> decoded = decodeFountain(bytes);
    if (!decoded)
        return decoded.error();
    progress.report(decodedShare);
    if (progress.isCancelled())
        return ImportError(ImportError::Kind::cancelled);
    ImportedScript script = readFountain(decoded.value().text, vocabulary);
    script.warnings = decoded.value().warnings + script.warnings;
    return script;
}

} // namespace

ImportResult<ImportedScript> readScript(const QByteArray &bytes, ImportFormat format,
                                        const ImportVocabulary &vocabulary)
{
    NoProgress none;
    return readTold(bytes, format, vocabulary, none, 0);
}

ImportResult<ImportedDocument> importScript(const QString &path, ObjectContext &context, const QSizeF &defaultPaperSize,
                                            ImportProgress *progress)
{
    NoProgress none;
    ImportProgress &told = progress ? *progress : none;
    // Where each step ends, as a share of the whole import, after a run of generated screenplays.
    constexpr double read = 0.05;
    constexpr double decoded = 0.15;
    constexpr double classified = 0.35;

    told.report(0);
    if (told.isCancelled())
        return ImportError(ImportError::Kind::cancelled);
    ImportResult<QByteArray> bytes = readFile(path);
    if (!bytes)
        return bytes.error();
    told.report(read);
    if (told.isCancelled())
        return ImportError(ImportError::Kind::cancelled);
    ImportResult<ImportedScript> script =
        readTold(bytes.value(), importFormatFor(path), importVocabulary(context), told, decoded);
    if (!script)
        return script.error();
    bytes = QByteArray(); // the file's bytes are not needed past the classified script
    told.report(classified);
    if (told.isCancelled())
        return ImportError(ImportError::Kind::cancelled);
    const auto building = [&told](double done) { told.report(classified + (1 - classified) * done); };
    // Asked once per answer: a progress may answer true only once (a test's), and the answer decides.
    bool cancelledWhileBuilding = false;
    const auto cancelling = [&told, &cancelledWhileBuilding] { return cancelledWhileBuilding = told.isCancelled(); };
    // The paragraphs go as their items are made; the warnings stay for the result.
    ModelResult<Revision *> tree =
        buildImportedScript(context, std::move(script.value()), defaultPaperSize, building, cancelling);
    if (!tree) {
        if (cancelledWhileBuilding)
            return ImportError(ImportError::Kind::cancelled);
        return ImportError(ImportError::Kind::cannotBuild, tree.error().message());
    }
    told.report(1);
    return ImportedDocument{tree.value(), script.value().warnings};
}
