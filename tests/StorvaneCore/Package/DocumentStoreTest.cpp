// The document model in a store of its own: the texts' attributed strings travel through the package's
// value transformer, which the package library registers.
#include "Model/Author.h"
#include "Model/DocumentModel.h"
#include "Model/Mood.h"
#include "Model/Place.h"
#include "Model/Project.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "Services/Constants.h"

#include "StorvaneCore/support/TestDocument.h"
#include "support/QtPrinters.h"
#include "support/TextPrinters.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(DocumentStoreTest, RecordsAndTextsSurviveTheStoreAndANewDocumentHasNoRecords)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("database"));
    AttributedString stored;
    {
        TestDocument document;
        EXPECT_TRUE(document.context().fetch(Project::fetchRequest()).empty());
        EXPECT_TRUE(document.context().fetch(Place::fetchRequest()).empty());
        EXPECT_TRUE(document.context().fetch(Author::fetchRequest()).empty());

        auto opened = ObjectContext::open(path, documentModel());
        ASSERT_TRUE(opened.ok());
        ObjectContext &context = *opened.value();
        Project *project = context.insert<Project>();
        project->setTitle(QStringLiteral("Title"));
        project->setColorBandWidth(2.5f);
        context.insert<Place>()->setNames(QStringLiteral("Berlin, Paris"));
        context.insert<Author>()->setName(QStringLiteral("Ann"));
        Mood *mood = context.insert<Mood>();
        mood->setIndex(3);
        Text *text = context.insert<Text>();
        MutableAttributedString marked(QStringLiteral("typed"));
        marked.setCustomAttribute(revisionAttribute, QStringLiteral("R1"), {0, 3});
        stored = marked;
        text->setAttributedString(stored);
        ASSERT_TRUE(context.save().ok());
    }
    auto reopened = ObjectContext::open(path, documentModel());
    ASSERT_TRUE(reopened.ok());
    ObjectContext &context = *reopened.value();
    const std::vector<Project *> projects = context.fetch(Project::fetchRequest());
    ASSERT_EQ(projects.size(), 1u);
    EXPECT_EQ(projects.front()->title(), QStringLiteral("Title"));
    EXPECT_EQ(projects.front()->colorBandWidth(), 2.5f);
    ASSERT_EQ(context.fetch(Place::fetchRequest()).size(), 1u);
    EXPECT_EQ(context.fetch(Place::fetchRequest()).front()->names(), QStringLiteral("Berlin, Paris"));
    EXPECT_EQ(context.fetch(Author::fetchRequest()).front()->name(), QStringLiteral("Ann"));
    EXPECT_EQ(context.fetch(Mood::fetchRequest()).front()->index(), 3);
    const std::vector<Text *> texts = context.fetch(Text::fetchRequest());
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts.front()->attributedString(), stored);
}
