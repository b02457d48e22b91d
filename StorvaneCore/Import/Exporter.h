#pragma once

#include "Import/ExportError.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class AttributedString;
class EpubCoverChooser;
class ExportSource;
class FileOperations;

// Writes the script of one document window to one file, in the format the user chose: "fdx", "html",
// "rtf", "txt", "fountain" or "epub". Every writer builds the whole
// file in memory and then replaces the destination in one step (writeFileAtomically): a failed export
// leaves the file that was there, or none, and no temporary file. The document is only read.
class Exporter
{
public:
    // Turns the attributed text of the RTF export into RTF data; empty data is a failure.
    using RtfConversion = std::function<QByteArray(const AttributedString &text)>;

    // `url` is the destination's local path; the source must outlive the exporter.
    Exporter(const QString &url, const ExportSource &source,
             std::shared_ptr<FileOperations> files = nullptr);

    // Runs the writer of the format; an unknown format is an error and writes nothing.
    ExportResult doExport(const QString &format);

    ExportResult exportFdx();
    ExportResult exportHtml();
    ExportResult exportRtf();
    ExportResult exportTxt();
    ExportResult exportFountain();

    // The RTF conversion, Rtf::write unless a test replaces it.
    void setRtfConversion(RtfConversion conversion) { m_rtfConversion = std::move(conversion); }
    // Asks the EPUB export for a cover; without one the book has none. Not owned; must outlive the export.
    void setEpubCoverChooser(EpubCoverChooser *chooser) { m_coverChooser = chooser; }

private:
    ExportResult write(const QByteArray &bytes, ExportReport report = {});

    QString m_url;
    const ExportSource &m_source;
    std::shared_ptr<FileOperations> m_files;
    RtfConversion m_rtfConversion;
    EpubCoverChooser *m_coverChooser = nullptr;
};
