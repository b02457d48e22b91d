#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPdfDocument>
#include <QRectF>
#include <QSizeF>
#include <QString>

// A printed report read back through Qt Pdf: each page's text and where a text stands on its page
// (points, origin top left).
class PrintedPdf
{
public:
    explicit PrintedPdf(const QByteArray &bytes)
    {
        m_buffer.setData(bytes);
        m_buffer.open(QIODevice::ReadOnly);
        m_document.load(&m_buffer);
    }

    bool isReady() const { return m_document.status() == QPdfDocument::Status::Ready; }
    int pageCount() const { return m_document.pageCount(); }
    QSizeF pageSize(int page) const { return m_document.pagePointSize(page); }
    QString text(int page) const { return m_document.getAllText(page).text(); }

    // The bounds of the first occurrence of the text on the page; a null rectangle when it is not there.
    QRectF boundsOf(int page, const QString &needle) const
    {
        const qsizetype at = text(page).indexOf(needle);
        if (at < 0)
            return {};
        return m_document.getSelectionAtIndex(page, int(at), int(needle.size())).boundingRectangle();
    }

    // The whole text, pages joined in order.
    QString allText() const
    {
        QString all;
        for (int page = 0; page < pageCount(); ++page)
            all += text(page) + u'\n';
        return all;
    }

    QImage render(int page, qreal scale) const
    {
        return m_document.render(page, (pageSize(page) * scale).toSize());
    }

private:
    QBuffer m_buffer;
    mutable QPdfDocument m_document;
};
