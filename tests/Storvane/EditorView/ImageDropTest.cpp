/*
 * Checks which dropped files the editor takes as pictures and what a drop does to the document.
 * The helpers write real files into a temporary folder, since the verdict depends on a file's
 * contents and size and not on its name. One test asks ImageDrop directly; the others send a drop
 * to a page view and then read the item tree through the controller. Every test makes its own
 * folder, and the two drop tests their own world, so nothing carries over.
 */
#include "EditorViewTestSupport.h"

#include "support/QtTestRegistry.h"

#include "Editor/EditorController.h"
#include "Model/BaseItem.h"
#include "Model/Figure.h"
#include "Model/Image.h"
#include "Model/Root.h"
#include "EditorView/ImageDrop.h"
#include "EditorView/PageView.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns the path, or an empty string when saving fails. The format is passed by name, so the
// file suffix has no part in the encoding.
QString writePicture(const QTemporaryDir &folder, const QString &name, const char *format, QSize size = QSize(40, 30))
{
    QImage image(size, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so it is filled before saving.
    image.fill(Qt::darkCyan);
    const QString path = folder.filePath(name);
    return image.save(path, format) ? path : QString();
}

// Returns an empty string if the file can't be opened or not every byte is taken. The QFile closes
// and flushes when the function returns, so the caller finds the bytes on disk.
QString writeBytes(const QTemporaryDir &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// Walks the whole tree from the root and keeps the items that are an Image. The pointers still
// belong to the tree, so they go stale if the items are deleted.
std::vector<Image *> pictures(EditorController &controller)
{
    std::vector<Image *> found;
    controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
        if (auto *image = dynamic_cast<Image *>(&item))
            found.push_back(image);
    });
    return found;
}

std::vector<Figure *> figures(EditorController &controller)
{
    std::vector<Figure *> found;
    controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
        if (auto *figure = dynamic_cast<Figure *>(&item))
            found.push_back(figure);
    });
    return found;
}

// Drops the URLs on the first page view at the point (page view coordinates); answers whether it was
// accepted.
bool drop(PageView &page, const QList<QUrl> &urls, QPointF at)
{
    // The mime data is a local, so the page view can use it during performDrop but not afterwards.
    QMimeData mime;
    mime.setUrls(urls);
    return page.performDrop(mime, at);
}

} // namespace

class ImageDropTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onlyPngJpegAndTiffContentsWithinTheLimitsAreUsable_data()
    {
        // This is a tag that the test below turns into a file or address; a tag with no branch of
        // its own ends up as a missing file.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("usable");
        QTest::newRow("PNG") << "png" << true;
        QTest::newRow("JPEG") << "jpeg" << true;
        QTest::newRow("TIFF") << "tiff" << true;
        QTest::newRow("GIF") << "gif" << false;
        QTest::newRow("PDF") << "pdf" << false;
        QTest::newRow("a web address") << "http" << false;
        QTest::newRow("text named .png") << "text" << false;
        // The picture is 20,001 pixels wide and one high, so it is refused although it is a proper
        // PNG.
        QTest::newRow("wider than the limit") << "huge" << false;
        QTest::newRow("a missing file") << "missing" << false;
    }
    void onlyPngJpegAndTiffContentsWithinTheLimitsAreUsable()
    {
        QFETCH(QString, kind);
        QFETCH(bool, usable);
        QTemporaryDir folder;
        QUrl url;
        if (kind == u"png")
            url = QUrl::fromLocalFile(writePicture(folder, QStringLiteral("a.png"), "PNG"));
        else if (kind == u"jpeg")
            url = QUrl::fromLocalFile(writePicture(folder, QStringLiteral("a.jpg"), "JPEG"));
        else if (kind == u"tiff")
            url = QUrl::fromLocalFile(writePicture(folder, QStringLiteral("a.tif"), "TIFF"));
        else if (kind == u"gif")
            url = QUrl::fromLocalFile(writeBytes(folder, QStringLiteral("a.gif"),
                                                 QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACwAAAAAAQABAAACAkQBADs=")));
        else if (kind == u"pdf")
            url = QUrl::fromLocalFile(writeBytes(folder, QStringLiteral("a.pdf"), "%PDF-1.4\n%%EOF\n"));
        else if (kind == u"http")
            url = QUrl(QStringLiteral("http://example.com/a.png"));
        else if (kind == u"text")
            url = QUrl::fromLocalFile(writeBytes(folder, QStringLiteral("a.png"), "not a picture at all"));
        else if (kind == u"huge")
            url = QUrl::fromLocalFile(writePicture(folder, QStringLiteral("wide.png"), "PNG", QSize(20'001, 1)));
        else
            url = QUrl::fromLocalFile(folder.filePath(QStringLiteral("gone.png")));
        // A helper that failed to write gives an empty path and so an invalid URL, which stops the
        // test here instead of passing as a refused file.
        QVERIFY(url.isValid());
        QCOMPARE(ImageDrop::usableFile({url}).ok(), usable);
        QMimeData mime;
        mime.setUrls({url});
        QCOMPARE(ImageDrop::acceptable(mime), usable);
    }

    void aDropAddsOneFigureFromTheFirstFileCopiedUnderANewName()
    {
        EditorViewWorld world(1, QSize(900, 700), 5);
        QTemporaryDir folder;
        const QString first = writePicture(folder, QStringLiteral("first.png"), "PNG");
        const QString second = writePicture(folder, QStringLiteral("second.tif"), "TIFF");
        PageView *page = world.orderedPageViews().front();
        // The document starts with no figure, so the counts below come from this drop alone.
        QVERIFY(figures(*world.controller).empty());
        QVERIFY(drop(*page, {QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)}, QPointF(300, 200)));
        world.settle();
        QCOMPARE(figures(*world.controller).size(), std::size_t(1));
        const auto made = pictures(*world.controller);
        QCOMPARE(made.size(), std::size_t(1));
        QVERIFY(!made.front()->url().isEmpty());
        // The copy loses the original name but keeps its suffix, which also shows that first.png
        // was taken and not second.tif.
        QVERIFY(made.front()->url() != QStringLiteral("first.png"));
        QVERIFY(made.front()->url().endsWith(QStringLiteral(".png")));
    }

    void aRefusedDropChangesNothing()
    {
        EditorViewWorld world(1, QSize(900, 700), 5);
        QTemporaryDir folder;
        const QString pdf = writeBytes(folder, QStringLiteral("a.pdf"), "%PDF-1.4\n%%EOF\n");
        const QString png = writePicture(folder, QStringLiteral("later.png"), "PNG");
        PageView *page = world.orderedPageViews().front();
        // The whole tree is compared as text, which can show changes other than a new figure too.
        const QString before = TreeNotationOf(*world.controller);
        // Only the first file counts: a usable second one does not rescue the drop.
        QVERIFY(!drop(*page, {QUrl::fromLocalFile(pdf), QUrl::fromLocalFile(png)}, QPointF(300, 200)));
        QVERIFY(!drop(*page, {QUrl(QStringLiteral("https://example.com/a.png"))}, QPointF(300, 200)));
        world.settle();
        QVERIFY(figures(*world.controller).empty());
        QCOMPARE(TreeNotationOf(*world.controller), before);
    }

private:
    // Defined below the class, after the header with TreeNotation is included.
    static QString TreeNotationOf(EditorController &controller);
};

#include "StorvaneCore/support/TreeNotation.h"

QString ImageDropTest::TreeNotationOf(EditorController &controller)
{
    return TreeNotation::describeChildren(controller.rootItem());
}

STORVANE_QTEST(ImageDropTest)

#include "ImageDropTest.moc"
