/*
 * Reads pictures and plain files through AssetReader from a temporary folder and checks either the
 * decoded result or the kind of error. The fixture creates the folder and offers a lookup from
 * asset name to path; encodedSample() supplies real image bytes, and outcome() flattens a result
 * into one string that a table can compare. The cases cover names that contain a path, things that
 * are not regular files, content that contradicts its name, and the size limit.
 */
#include "Services/AssetReader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace AssetReader;

namespace {

// Width and height differ, so a mix-up of the two would show in the outcome. A failed write is
// reported by EXPECT, since ASSERT needs a function that returns void.
QByteArray encodedSample(const char *format)
{
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::darkMagenta);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << format;
    return bytes;
}

// What reading the asset gave: "ok <media type> <width>x<height>", or the error's kind.
std::string outcome(const AssetResult<AssetPicture> &picture)
{
    if (picture)
        return "ok " + picture.value().mediaType.toStdString() + ' ' + std::to_string(picture.value().image.width())
               + 'x' + std::to_string(picture.value().image.height());
    // There is no default branch, so a compiler can warn when a new error kind is not handled
    // here.
    switch (picture.error().kind()) {
    case AssetError::Kind::notBare:
        return "not bare";
    case AssetError::Kind::notFound:
        return "not found";
    case AssetError::Kind::notRegularFile:
        return "not a regular file";
    case AssetError::Kind::tooLarge:
        return "too large";
    case AssetError::Kind::unreadable:
        return "unreadable";
    case AssetError::Kind::notAPicture:
        return "not a picture";
    }
    return "?";
}

class AssetReaderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running against a folder that does not
        // exist.
        ASSERT_TRUE(m_root.isValid());
        // The assets get a subfolder of their own, which leaves room beside it for files that lie
        // outside the assets but still vanish with the temporary folder.
        ASSERT_TRUE(QDir(m_root.path()).mkdir(QStringLiteral("assets")));
        m_assets = m_root.filePath(QStringLiteral("assets"));
    }

    void write(const QString &name, const QByteArray &bytes)
    {
        // The destructor closes the file at the end of this method, so the bytes are on their way
        // to disk before a test reads them.
        QFile file(m_assets + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The package's lookup as the readers get it: bare names only, in the assets folder; "device" stands
    // for a device node found at an asset's place.
    AssetsUrl lookup() const
    {
        // Joins any name to the folder without checking it, so refusing "../secret.txt" is up to
        // the reader. The lambda holds the fixture's pointer and must not outlive the test.
        return [this](const QString &file) -> std::optional<QString> {
            if (file == u"device")
                return QStringLiteral("/dev/zero");
            return m_assets + u'/' + file;
        };
    }

    QTemporaryDir m_root;
    QString m_assets;
};

TEST_F(AssetReaderTest, readsRegularFilesOnlyAndDecodesWithTheirMediaType)
{
    write(QStringLiteral("a.png"), encodedSample("png"));
    write(QStringLiteral("b.jpg"), encodedSample("jpeg"));
    write(QStringLiteral("c.bmp"), encodedSample("bmp"));
    // The name says PNG and the bytes are JPEG; the table expects image/jpeg, so the media type
    // follows the content.
    write(QStringLiteral("jpeg-named.png"), encodedSample("jpeg"));
    write(QStringLiteral(".png"), "Just some text, not a picture.");
    write(QStringLiteral("secret.txt"), "outside");
    // The link may be made before its target. The target then becomes a valid PNG, so the refusal
    // can come only from its being reached through a link.
    ASSERT_TRUE(QFile::link(m_root.filePath(QStringLiteral("elsewhere.png")), m_assets + QStringLiteral("/link.png")));
    {
        QFile outside(m_root.filePath(QStringLiteral("elsewhere.png")));
        ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
        outside.write(encodedSample("png"));
    }
    // Opening a FIFO for reading normally blocks until a writer comes, so a reader that opened it
    // without looking at its type first could hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(m_assets + QStringLiteral("/fifo.png")).constData(), 0600), 0);
    ASSERT_TRUE(QDir(m_assets).mkdir(QStringLiteral("folder.png")));
    {
        // Sparse: 2 GB long without taking the space.
        QFile sparse(m_assets + QStringLiteral("/huge.png"));
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
        // The 2LL keeps the product out of int, whose largest 32-bit value is one less than these
        // 2147483648 bytes.
        ASSERT_TRUE(sparse.resize(2LL * 1024 * 1024 * 1024));
    }

    struct Case
    {
        QString name;
        std::string expected;
    };
    // The absolute path names a picture that exists and decodes under its bare name, so that row
    // fails for its form alone. The empty name and ".." count as not bare as well.
    const Case cases[] = {
        {QStringLiteral("a.png"), "ok image/png 6x4"},
        {QStringLiteral("b.jpg"), "ok image/jpeg 6x4"},
        {QStringLiteral("c.bmp"), "ok image/bmp 6x4"},
        {QStringLiteral("jpeg-named.png"), "ok image/jpeg 6x4"},
        {QStringLiteral(".png"), "not a picture"},
        {QStringLiteral("link.png"), "not a regular file"},
        {QStringLiteral("fifo.png"), "not a regular file"},
        {QStringLiteral("device"), "not a regular file"},
        {QStringLiteral("folder.png"), "not a regular file"},
        {QStringLiteral("huge.png"), "too large"},
        {QStringLiteral("gone.png"), "not found"},
        {QStringLiteral("../secret.txt"), "not bare"},
        {m_assets + QStringLiteral("/a.png"), "not bare"},
        {QStringLiteral(".."), "not bare"},
        {QString(), "not bare"},
    };
    for (const Case &c : cases) {
        const AssetResult<AssetPicture> picture = readPicture(c.name, lookup());
        EXPECT_EQ(outcome(picture), c.expected) << c.name.toStdString();
        if (!picture) {
            EXPECT_FALSE(picture.error().message().isEmpty());
        }
    }
}

TEST_F(AssetReaderTest, aPackageWithoutPlaceOrLookupFindsNothing)
{
    // The first call passes no lookup at all, the second one that knows no place; both have to end
    // as an ordinary error.
    EXPECT_EQ(outcome(readPicture(QStringLiteral("a.png"), {})), "not found");
    EXPECT_EQ(outcome(readPicture(QStringLiteral("a.png"), [](const QString &) { return std::nullopt; })),
              "not found");
}

TEST_F(AssetReaderTest, theSizeLimitIsInclusive)
{
    write(QStringLiteral("ten"), QByteArray(10, 'x'));
    // Ten bytes pass with a limit of 10 and fail with 9. The path opens the file, while the
    // separate name is what the error message shows.
    const AssetResult<QByteArray> exactly = readFile(m_assets + QStringLiteral("/ten"), QStringLiteral("ten"), 10);
    ASSERT_TRUE(exactly.ok());
    EXPECT_EQ(exactly.value().size(), 10);
    const AssetResult<QByteArray> over = readFile(m_assets + QStringLiteral("/ten"), QStringLiteral("ten"), 9);
    ASSERT_FALSE(over.ok());
    EXPECT_EQ(over.error().kind(), AssetError::Kind::tooLarge);
    EXPECT_EQ(over.error().message().toStdString(), "The asset “ten” is too large.");
}

} // namespace
