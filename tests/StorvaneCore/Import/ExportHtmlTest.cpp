/*
 * Checks the page that htmlDocument makes from a small document: its text, its styles, its
 * embedded pictures and its warnings. Each test builds a tree, wraps its root in a
 * TestExportSource, with FolderAssets where pictures matter, and compares parts of the resulting
 * string. The picture files are made on the spot, among them a PNG put together by hand so that
 * its header can claim a size that its data does not have.
 */
#include "ExportTestSupport.h"

#include "Import/HtmlWriter.h"
#include "Model/BaseItem.h"
#include "Model/Image.h"
#include "Model/Root.h"
#include "StorvaneCore/support/TestDocument.h"
#include "StorvaneCore/support/TreeNotation.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace ExportTestSupport;

namespace {

// A test calls this a second time to get the bytes it expects in the page, so the same arguments
// must give the same bytes.
QByteArray encoded(const char *format, int width = 8, int height = 6)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

// The CRC-32 that PNG uses, worked out bit by bit. The register starts with all bits set and is
// inverted at the end, so empty input gives 0.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char byte : bytes) {
        // The cast keeps a negative char from spreading its sign over the upper 24 bits.
        crc ^= quint8(byte);
        // Subtracting the lowest bit from 0 gives a mask of all ones or all zeros, so the
        // polynomial is applied only when that bit was set. For example, 3 becomes 1 ^ 0xEDB88320
        // = 0xEDB88321, while 2 just becomes 1.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Builds one PNG chunk: length, type, data, checksum. The length counts the data alone, while the
// checksum covers type and data. The 13 bytes of the header thus give a chunk of 4 + 4 + 13 + 4 =
// 25 bytes with the length 13.
QByteArray chunk(const char *type, const QByteArray &data)
{
    QByteArray body = QByteArray(type) + data;
    QByteArray out(4, '\0');
    // The cast to quint32 makes this write exactly the four bytes reserved above.
    qToBigEndian(quint32(data.size()), out.data());
    out += body;
    QByteArray crc(4, '\0');
    qToBigEndian(crc32(body), crc.data());
    return out + crc;
}

// A PNG that claims to be width × height pixels: its header only, with an empty image.
QByteArray claimedPng(quint32 width, quint32 height)
{
    // Width and height take four bytes each, the last five fields one byte each; those not set
    // below stay 0.
    QByteArray header(13, '\0');
    qToBigEndian(width, header.data());
    qToBigEndian(height, header.data() + 4);
    header[8] = 8; // bit depth
    header[9] = 2; // RGB
    // The image data contains zero bytes, so its length has to be given; otherwise it would end
    // after three bytes. The chunks carry correct checksums, so a reader is not stopped by a
    // damaged header before it sees the claimed size.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8))
           + chunk("IEND", QByteArray());
}

class HtmlExport : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // The assets get a folder of their own inside the temporary one, so that a test can place
        // a file next to it, outside the assets.
        ASSERT_TRUE(QDir(m_folder.path()).mkdir(QStringLiteral("assets")));
        m_assetsPath = m_folder.filePath(QStringLiteral("assets"));
    }

    void write(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_assetsPath + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed when this function returns, so the exporter finds the complete
        // content.
        file.write(bytes);
    }

    // A figure with its image of that asset name, appended to the scene.
    void figure(BaseItem *scene, const QString &name)
    {
        BaseItem *figureItem = m_document.item(ItemType::figure);
        auto *image = static_cast<Image *>(m_document.item(ItemType::image));
        image->setUrl(name);
        figureItem->append(*image);
        TestDocument::append(scene, figureItem);
    }

    QString html(const HtmlPage &page) { return QString::fromUtf8(page.bytes); }

    TestDocument m_document;
    QTemporaryDir m_folder;
    QString m_assetsPath;
};

TEST_F(HtmlExport, headParagraphsAndDualTable)
{
    TreeNotation::build(m_document, m_document.root(),
                        QStringLiteral("TP(T:TITLE) S(H:ROOM G:a<b&c Dual(St(P:ANN D:Yes.)))"));
    m_document.root()->assignDefaultMarginsRec();
    TestExportSource source(m_document.root());
    // Only the width shows up in the page, as body{width:612.0px} in the head expected below.
    source.setPaperSize(QSizeF(612, 792));
    const QString page = html(htmlDocument(source));
    EXPECT_TRUE(page.startsWith(QStringLiteral("<!DOCTYPE html>\n<HTML><HEAD><meta charset=\"utf-8\"><title>TITLE</title>"
                                               "<STYLE>.uppercase{text-transform: "
                                               "uppercase} .character {font-weight:bold;text-align:center} .dialogue "
                                               "{text-align:center} body{width:612.0px;}</STYLE></HEAD><BODY><div class=\"content\">")))
        << page.toStdString();
    EXPECT_TRUE(page.endsWith(QStringLiteral("</div></BODY></HTML>")));
    // The count is case-sensitive, so the title tags themselves do not add to it.
    EXPECT_EQ(page.count(QStringLiteral("TITLE")), 1) << "title pages are not written, only the page's title";
    // The & must be escaped before the <, or in one pass; otherwise a<b&c would turn into
    // a&amp;lt;b&amp;c. The > in front and the closing tag pin down the whole text of the
    // paragraph.
    EXPECT_TRUE(page.contains(QStringLiteral(">a&lt;b&amp;c</p>"))) << page.toStdString();
    // The quotes around the font name must be written as &quot;, because the style attribute is
    // itself enclosed in double quotes.
    EXPECT_TRUE(page.contains(QStringLiteral(
        "<p style=\" text-transform:uppercase;  font-size:12.0pt;  margin-left:108.0px;  font-family:&quot;Courier New&quot;;  "
        "font-size:12.0pt; \">INT. ROOM</p>")))
        << page.toStdString();
    // A dual statement with one child: the second cell stays empty.
    EXPECT_TRUE(page.contains(QStringLiteral("Yes.</p></td><td></td></tr></table>"))) << page.toStdString();
}

TEST_F(HtmlExport, itemsWithoutTemplateItemGetTheirKindAsClass)
{
    TreeNotation::build(m_document, m_document.root(), QStringLiteral("S(H:ROOM G:act St(P:ANN D:hi Par:x))"));
    // No template item goes by this name, so the paragraphs get a class instead of a style. The
    // heading's class is expected to be empty.
    m_document.root()->forSelfAndEachDescendant([](BaseItem &item) { item.setTemplateItem(QStringLiteral("Nothing")); });
    const QString page = html(htmlDocument(TestExportSource(m_document.root())));
    EXPECT_TRUE(page.contains(QStringLiteral("<div class=\"content\"><p class=\"\">INT. ROOM</p><p class=\"Action\">act</p>"
                                             "<p class=\"Character\">ANN</p><p class=\"Dialogue\">hi</p>"
                                             "<p class=\"Parenthetical\">x</p></div>")))
        << page.toStdString();
}

TEST_F(HtmlExport, actBasedDocumentsWriteActLinesAndLeaveOutScenesOutsideActs)
{
    // The fixture's document uses the default template, so this test makes its own with the
    // template that has acts.
    TestDocument document(QStringLiteral("Screenplay with Acts"));
    // An underscore in the notation stands for a space: ACT_ONE is expected as ACT ONE below.
    TreeNotation::build(document, document.root(), QStringLiteral("S(G:outside) A(AI:ACT_ONE S(G:inside))"));
    const QString page = QString::fromUtf8(htmlDocument(TestExportSource(document.root(), true)).bytes);
    EXPECT_FALSE(page.contains(QStringLiteral("outside")));
    EXPECT_TRUE(page.contains(QStringLiteral("ACT ONE</p>")));
    EXPECT_TRUE(page.contains(QStringLiteral("inside</p>")));
}

TEST_F(HtmlExport, figuresAreEmbeddedWithTheirRealMediaType)
{
    write(QStringLiteral("a.png"), encoded("png"));
    write(QStringLiteral("b.jpg"), encoded("jpeg"));
    BaseItem *scene = m_document.item(ItemType::scene);
    TestDocument::append(m_document.root(), scene);
    figure(scene, QStringLiteral("a.png"));
    figure(scene, QStringLiteral("b.jpg"));
    // The assets need a name of their own, as the source is given their address.
    FolderAssets assets(m_assetsPath);
    const HtmlPage page = htmlDocument(TestExportSource(m_document.root(), false, &assets));
    EXPECT_TRUE(page.warnings.isEmpty()) << page.warnings.join(u'\n').toStdString();
    const QString text = html(page);
    // The img tag carries no picture itself. Its numbered class leads to a style rule whose
    // content is the picture as a data URL: myImage0 is a.png, myImage1 is b.jpg.
    EXPECT_TRUE(text.contains(QStringLiteral("<img src=\"#\" alt=\"\" class=\"myImage0\" style=\" margin-left:")));
    EXPECT_TRUE(text.contains(QStringLiteral("<img src=\"#\" alt=\"\" class=\"myImage1\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("<style type=\"text/css\">.myImage0 {\ncontent: url('data:image/png;base64,")
                              + QString::fromLatin1(encoded("png").toBase64()) + QStringLiteral("')}</style>")));
    // The media type is image/jpeg although the file's extension is jpg.
    EXPECT_TRUE(text.contains(QStringLiteral(".myImage1 {\ncontent: url('data:image/jpeg;base64,")));
    // With the leading dot, the search finds the style rule and not the class attribute in the
    // body. A missing rule would give -1 and pass here, but the check above rules that out.
    EXPECT_LT(text.indexOf(QStringLiteral(".myImage1")), text.indexOf(QStringLiteral("</HEAD>")));
}

TEST_F(HtmlExport, unreadableOrUndecodablePicturesAreLeftOutWithAWarningInTime)
{
    write(QStringLiteral("good.png"), encoded("png"));
    write(QStringLiteral(".png"), "This is text, not a picture.");
    // Decoded at four bytes per pixel, this picture would need 20000 × 20000 × 4 = 1.6 billion
    // bytes, though the file itself is tiny.
    write(QStringLiteral("huge.png"), claimedPng(20000, 20000));
    {
        QFile sparse(m_assetsPath + QStringLiteral("/sparse.png"));
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
        // 2 GiB is 2147483648, one more than an int can hold, so the LL is needed. Where the file
        // system supports sparse files, this takes hardly any disk space.
        ASSERT_TRUE(sparse.resize(2LL * 1024 * 1024 * 1024));
    }
    // Opening a FIFO for reading normally blocks until a writer appears, so an exporter that
    // simply opened it would hang. The mode lets the user read it, so missing permission is not
    // what keeps it out.
    ASSERT_EQ(::mkfifo(QFile::encodeName(m_assetsPath + QStringLiteral("/fifo.png")).constData(), 0600), 0);
    {
        QFile outside(m_folder.filePath(QStringLiteral("outside.png")));
        ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
        // The content is a valid picture, so neither the paths nor the link to it can be refused
        // for what the file contains.
        outside.write(encoded("png"));
    }
    ASSERT_TRUE(QFile::link(m_folder.filePath(QStringLiteral("outside.png")), m_assetsPath + QStringLiteral("/link.png")));

    BaseItem *scene = m_document.item(ItemType::scene);
    TestDocument::append(m_document.root(), scene);
    // The order matters: the warnings are compared one by one with the list of expected texts
    // below. good.png comes last and causes none.
    const QStringList names{QStringLiteral("../outside.png"), m_folder.filePath(QStringLiteral("outside.png")),
                            QStringLiteral("link.png"),       QStringLiteral("fifo.png"),
                            QStringLiteral("sparse.png"),     QStringLiteral(".png"),
                            QStringLiteral("huge.png"),       QStringLiteral("missing.png"),
                            QStringLiteral("good.png")};
    for (const QString &name : names)
        figure(scene, name);
    TestDocument::append(scene, m_document.item(ItemType::figure)); // no image at all

    FolderAssets assets(m_assetsPath);
    QElapsedTimer timer;
    timer.start();
    const HtmlPage page = htmlDocument(TestExportSource(m_document.root(), false, &assets));
    // Reading the 2 GiB file or decoding the huge picture would show up here as lost time.
    EXPECT_LT(timer.elapsed(), 2000);
    const QString text = html(page);
    EXPECT_EQ(text.count(QStringLiteral("<img ")), 1);
    // The good picture belongs to the ninth figure but has number 0, so figures that are left out
    // use up no number.
    EXPECT_TRUE(text.contains(QStringLiteral("class=\"myImage0\"")));
    // The head's own <STYLE> is in upper case and has no type, so only picture rules are counted.
    EXPECT_EQ(text.count(QStringLiteral("<style type=")), 1);
    // Nine names, less good.png, plus the figure without an image make nine warnings again. This
    // must be fatal, because the loop below reads the warnings by index.
    ASSERT_EQ(page.warnings.size(), names.size());
    // The second text leaves out the name, an absolute path that changes with the temporary
    // folder; this is why the loop looks for a part of each warning instead of comparing all of
    // it.
    const QStringList expected{
        QStringLiteral("“../outside.png” is not the name of an asset."),
        QStringLiteral("is not the name of an asset."),
        QStringLiteral("The asset “link.png” is not a regular file. It is a link."),
        QStringLiteral("The asset “fifo.png” is not a regular file."),
        QStringLiteral("The asset “sparse.png” is too large."),
        QStringLiteral("The asset “.png” is not a picture that can be shown."),
        QStringLiteral("The asset “huge.png” is not a picture that can be shown."),
        QStringLiteral("The asset “missing.png” is missing."),
        QStringLiteral("A figure without a picture was left out."),
    };
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(page.warnings.at(i).contains(expected.at(i))) << page.warnings.at(i).toStdString();
}

} // namespace
