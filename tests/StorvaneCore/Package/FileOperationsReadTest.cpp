#include "Package/FileOperations.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <sys/stat.h>

namespace {

const QByteArray outsideText = "text of a file outside";

struct ReadCase
{
    const char *name;
    // Makes the entry at `path`; `outside` is a regular file holding outsideText.
    std::function<bool(const QString &path, const QString &outside)> make;
    std::optional<QByteArray> expected; // none: the read fails
    int errorNumber = 0;               // of the failure, when it has a known one
};

void PrintTo(const ReadCase &c, std::ostream *out)
{
    *out << c.name;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// readFile opens what it reads without following a link and without waiting, and reads only a regular
// file: a package whose metadata or lock file is a link, a FIFO or a device gives a failure at once,
// never the content of another file and never a read that waits for a writer.
const ReadCase readCases[] = {
    {"a regular file", [](const QString &path, const QString &) { return writeFile(path, "content"); },
     QByteArray("content")},
    {"an empty file", [](const QString &path, const QString &) { return writeFile(path, {}); }, QByteArray()},
    {"a file of exactly the limit", [](const QString &path, const QString &) { return writeFile(path, "0123456789"); },
     QByteArray("0123456789")},
    {"a file past the limit", [](const QString &path, const QString &) { return writeFile(path, "0123456789+"); },
     std::nullopt, EFBIG},
    {"nothing", [](const QString &, const QString &) { return true; }, std::nullopt, ENOENT},
    {"a link to a regular file", [](const QString &path, const QString &outside) { return QFile::link(outside, path); },
     std::nullopt, ELOOP},
    {"a link to /dev/zero",
     [](const QString &path, const QString &) { return QFile::link(QStringLiteral("/dev/zero"), path); }, std::nullopt,
     ELOOP},
    {"a FIFO without a writer",
     [](const QString &path, const QString &) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
     std::nullopt},
    {"a folder", [](const QString &path, const QString &) { return ::mkdir(QFile::encodeName(path).constData(), 0700) == 0; },
     std::nullopt},
};

class FileOperationsRead : public testing::TestWithParam<ReadCase>
{
};

TEST_P(FileOperationsRead, readsOnlyARegularFileWithoutFollowingOrWaiting)
{
    const ReadCase &c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString outside = folder.filePath(QStringLiteral("outside"));
    const QString path = folder.filePath(QStringLiteral("entry"));
    ASSERT_TRUE(writeFile(outside, outsideText));
    ASSERT_TRUE(c.make(path, outside));

    const PackageResult<QByteArray> read = FileOperations::system()->readFile(path, 10);

    if (c.expected) {
        ASSERT_TRUE(read.ok()) << read.error().message().toStdString();
        EXPECT_EQ(read.value(), *c.expected);
        return;
    }
    ASSERT_FALSE(read.ok()) << "read " << read.value().toStdString();
    EXPECT_EQ(read.error().domain(), PackageError::Domain::file);
    EXPECT_TRUE(read.error().message().contains(path)) << read.error().message().toStdString();
    if (c.errorNumber != 0) {
        EXPECT_EQ(read.error().code(), c.errorNumber) << read.error().message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, FileOperationsRead, testing::ValuesIn(readCases),
                         [](const testing::TestParamInfo<ReadCase> &info) {
                             std::string name;
                             for (const char *c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

} // namespace
