#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QPdfDocument>

// A PDF held in memory (a printed report), opened for reading. The document reads its pages from the
// buffer while it draws them, so the two live and go together: the buffer outlives the document.
class PdfBytes
{
public:
    explicit PdfBytes(const QByteArray &pdf);

    PdfBytes(const PdfBytes &) = delete;
    PdfBytes &operator=(const PdfBytes &) = delete;

    // Whether the bytes are a PDF that opened and has at least one page.
    bool isReadable() const;
    QPdfDocument &document() { return m_document; }

private:
    QBuffer m_buffer;
    QPdfDocument m_document;
};
