#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QString>

namespace {

// Every file below the folder, by its path inside it, with its bytes.
QMap<QString, QByteArray> contents(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator entries(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            ADD_FAILURE() << "cannot read " << path.toStdString();
        files.insert(QDir(folder).relativeFilePath(path), file.readAll());
    }
    return files;
}

EditorTestSupport::DocumentSpec twoPages()
{
    EditorTestSupport::DocumentSpec spec;
    spec.script = ScriptOptions{7, 2, 4};
    spec.furtherRevisions = 1;
    return spec;
}

} // namespace

// A later test that asks for a package of the same spec gets a copy of the first one, file for file and
// byte for byte; a second package of that spec in one folder is made afresh, with identities of its own.
TEST(MadePackages, ALaterFolderGetsACopyAndOneFolderTwoPackages)
{
    QMap<QString, QByteArray> first;
    {
        EditorTestSupport::EditorPackages packages;
        first = contents(packages.makePackage(QStringLiteral("First.storvane"), twoPages()));
        const QString second = packages.makePackage(QStringLiteral("Second.storvane"), twoPages());
        ASSERT_FALSE(HasFailure());
        ASSERT_FALSE(first.isEmpty());
        EXPECT_EQ(contents(second).keys(), first.keys());
        EXPECT_NE(contents(second), first);
    }
    EditorTestSupport::EditorPackages later;
    const QMap<QString, QByteArray> copied = contents(later.makePackage(QStringLiteral("Later.storvane"), twoPages()));
    const QMap<QString, QByteArray> fresh = contents(later.makeFreshPackage(QStringLiteral("Fresh.storvane"), twoPages()));
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(copied, first);
    EXPECT_EQ(fresh.keys(), first.keys());
    EXPECT_NE(fresh, first);
}

// Another spec is another package: the copy of the two-page script is not handed out for four pages.
TEST(MadePackages, AnotherSpecIsMadeItself)
{
    EditorTestSupport::EditorPackages packages;
    EditorTestSupport::DocumentSpec spec = twoPages();
    const QMap<QString, QByteArray> two = contents(packages.makePackage(QStringLiteral("Two.storvane"), spec));
    spec.script->pages = 4;
    const QMap<QString, QByteArray> four = contents(packages.makePackage(QStringLiteral("Four.storvane"), spec));
    ASSERT_FALSE(HasFailure());
    EXPECT_GT(four.value(four.firstKey()).size(), 0);
    EXPECT_NE(two, four);
}
