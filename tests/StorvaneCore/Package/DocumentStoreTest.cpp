// The document model in a store of its own: the texts' attributed strings travel through the package's
// value transformer, which the package library registers.
#include "Model/Author.h"
#include "Model/Card.h"
#include "Model/ContextFactories.h"
#include "Model/DocumentModel.h"
#include "Model/Mood.h"
#include "Model/Note.h"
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

// Saves in an inner scope, so the first context is gone before the store is opened again and the
// values must come from the file. The TestDocument has a context apart from that store and serves
// only to show that a new document starts without records.
TEST(DocumentStoreTest, RecordsAndTextsSurviveTheStoreAndANewDocumentHasNoRecords)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("database"));
    // Declared outside the inner scope because it is compared after the reopening.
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
        // 2.5 is exact in a float, so the later comparison needs no tolerance.
        project->setColorBandWidth(2.5f);
        context.insert<Place>()->setNames(QStringLiteral("Berlin, Paris"));
        context.insert<Author>()->setName(QStringLiteral("Ann"));
        Mood *mood = context.insert<Mood>();
        mood->setIndex(3);
        Text *text = context.insert<Text>();
        MutableAttributedString marked(QStringLiteral("typed"));
        // Marks "typ" of "typed", which splits the text into two runs; a store that kept only the
        // characters would fail the comparison.
        marked.setCustomAttribute(revisionAttribute, QStringLiteral("R1"), {0, 3});
        stored = marked;
        text->setAttributedString(stored);
        ASSERT_TRUE(context.save().ok());
    }
    auto reopened = ObjectContext::open(path, documentModel());
    ASSERT_TRUE(reopened.ok());
    ObjectContext &context = *reopened.value();
    const std::vector<Project *> projects = context.fetch(Project::fetchRequest());
    // Also protects the next line, since front() on an empty vector is undefined.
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

// The colours of new notes and cards follow a sequence of each document's own: what one open document made
// does not move another's, and a reopened document goes on where it stopped.
TEST(DocumentStoreTest, NoteAndCardColoursFollowEachDocumentsOwnSequenceAcrossAReopen)
{
    QTemporaryDir folder;
    const QString first = folder.filePath(QStringLiteral("first"));
    const QString second = folder.filePath(QStringLiteral("second"));
    // Each call creates a note, so asking for the colour also moves the sequence on; the same
    // holds for cardColour.
    const auto noteColour = [](ObjectContext &context) {
        return Note::create(context, nullptr, nullptr, NoteType::scriptNote, std::nullopt)->color();
    };
    const auto cardColour = [](ObjectContext &context) {
        return newCard(context, nullptr, NewCard{})->titleBackgroundColor();
    };
    {
        auto a = ObjectContext::open(first, documentModel());
        auto b = ObjectContext::open(second, documentModel());
        ASSERT_TRUE(a.ok() && b.ok());
        ObjectContext &one = *a.value();
        ObjectContext &two = *b.value();
        std::vector<qint64> notes;
        std::vector<qint64> cards;
        // Notes and cards are made in turn. A counter shared by both would give the notes 1, 3, 5
        // instead of 1, 2, 3.
        for (int i = 0; i < 7; ++i) {
            notes.push_back(noteColour(one));
            cards.push_back(cardColour(one));
        }
        // Note colours have a cycle of six: after 5 comes 0, and the seventh note is back at 1.
        EXPECT_EQ(notes, (std::vector<qint64>{1, 2, 3, 4, 5, 0, 1}));
        // Cards have a cycle of eight: seven cards reach 7, and the eighth, made further down,
        // gives 0.
        EXPECT_EQ(cards, (std::vector<qint64>{1, 2, 3, 4, 5, 6, 7}));
        // The other document starts its own sequences, and the first goes on unmoved by it.
        EXPECT_EQ(noteColour(two), 1);
        EXPECT_EQ(cardColour(two), 1);
        EXPECT_EQ(noteColour(one), 2);
        EXPECT_EQ(cardColour(one), 0);
        // The position in each sequence has to be part of what is saved, or the reopened document
        // would begin again at 1.
        ASSERT_TRUE(one.save().ok());
        ASSERT_TRUE(two.save().ok());
    }
    auto reopened = ObjectContext::open(first, documentModel());
    ASSERT_TRUE(reopened.ok());
    ObjectContext &context = *reopened.value();
    // The last note of this document had colour 2 and the last card 0, so the sequences continue
    // with 3 and 1.
    EXPECT_EQ(noteColour(context), 3);
    EXPECT_EQ(cardColour(context), 1);
    // This test inserts no Project, yet there must be exactly one: making notes and cards brings
    // it along, and doing so after the reopening must not add a second.
    EXPECT_EQ(context.fetch(Project::fetchRequest()).size(), 1u);
}
