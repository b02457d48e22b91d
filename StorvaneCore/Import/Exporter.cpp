/*
 * Picks the writer for a format name and brings its bytes to the destination. The five formats
 * other than EPUB build their data here and share write(); EPUB goes to a function of its own that
 * also does the writing, because it may have to ask for a cover first.
 */
#include "Import/Exporter.h"

#include "Import/EpubWriter.h"
#include "Import/FdxWriter.h"
#include "Import/FountainWriter.h"
#include "Import/HtmlWriter.h"
#include "Import/TextWriters.h"
#include "Package/AtomicFileWrite.h"
#include "Package/FileOperations.h"
#include "Text/AttributedString.h"
#include "Text/Rtf.h"

#include <QFileInfo>

Exporter::Exporter(const QString &url, const ExportSource &source, std::shared_ptr<FileOperations> files)
    : m_url(QFileInfo(url).absoluteFilePath())
    , m_source(source)
    , m_files(files ? std::move(files) : FileOperations::system())
    , m_rtfConversion([](const AttributedString &text) { return Rtf::write(text); })
{
}

ExportResult Exporter::doExport(const QString &format)
{
    // Names are compared exactly: "FDX" or ".fdx" counts as unknown.
    if (format == u"fdx")
        return exportFdx();
    if (format == u"html")
        return exportHtml();
    if (format == u"rtf")
        return exportRtf();
    if (format == u"txt")
        return exportTxt();
    if (format == u"fountain")
        return exportFountain();
    if (format == u"epub")
        return exportEpub(m_url, m_source, *m_files, m_coverChooser);
    return ExportError(ExportError::Kind::unknownFormat, QStringLiteral("(“%1”)").arg(format));
}

ExportResult Exporter::exportFdx()
{
    return write(fdxDocument(m_source));
}

ExportResult Exporter::exportHtml()
{
    HtmlPage page = htmlDocument(m_source);
    // The warnings travel with the bytes and reach the caller only if the write succeeds.
    return write(page.bytes, ExportReport{std::move(page.warnings)});
}

ExportResult Exporter::exportRtf()
{
    const QByteArray data = m_rtfConversion(rtfText(m_source));
    // Checked before write(), which would otherwise replace an existing file with an empty one.
    if (data.isEmpty())
        return ExportError(ExportError::Kind::noData, QStringLiteral("The RTF conversion gave no data."));
    return write(data);
}

ExportResult Exporter::exportTxt()
{
    return write(plainTextDocument(m_source));
}

ExportResult Exporter::exportFountain()
{
    return write(fountainDocument(m_source));
}

ExportResult Exporter::write(const QByteArray &bytes, ExportReport report)
{
    if (PackageStatus written = writeFileAtomically(*m_files, m_url, bytes); !written.ok())
        return ExportError(ExportError::Kind::writeFailed, written.error().message());
    return report;
}
