/*
 * Loads a PDF through a buffer, which must be open before the document reads it.
 */
#include "Kit/Web/PdfBytes.h"

PdfBytes::PdfBytes(const QByteArray &pdf)
{
    m_buffer.setData(pdf);
    m_buffer.open(QIODevice::ReadOnly);
    m_document.load(&m_buffer);
}

bool PdfBytes::isReadable() const
{
    return m_document.status() == QPdfDocument::Status::Ready && m_document.pageCount() >= 1;
}
