#pragma once

#include "EditorTestSupport.h"
#include "SpellingFixture.h"

#include "Editor/BackgroundTaskManager.h"
#include "Editor/ChunkUndoManager.h"
#include "Editor/DocumentSession.h"
#include "Editor/EditingEnvironment.h"
#include "Editor/EditorController.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/DocumentServices.h"
#include "Model/Persona.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageEnvironment.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "Selection/Selection.h"

#include <gtest/gtest.h>

#include <stdexcept>

// Builds a small script in a package before it opens: items appended to their parents in order.
struct ScriptBuilder
{
    ObjectContext &context;
    Revision *revision;

    BaseItem *root() const { return revision->root(); }

    BaseItem *add(BaseItem *parent, ItemType type, const QString &text = QString()) const
    {
        ItemCreation creation;
        if (isTextKind(type))
            creation.text = text;
        // A new heading gets its prefix from the template: "INT. " unless `ext`.
        if (type == ItemType::intExt && (text.startsWith(QStringLiteral("INT. ")) || text.startsWith(QStringLiteral("EXT. ")))) {
            creation.ext = text.startsWith(QStringLiteral("EXT. "));
            creation.text = text.mid(5);
        }
        BaseItem *item = requiredDocumentServices(context).createItem(context, revision, type, creation);
        parent->append(*item);
        return item;
    }

    BaseItem *scene(const QString &heading) const
    {
        BaseItem *scene = add(root(), ItemType::scene);
        add(scene, ItemType::intExt, heading);
        return scene;
    }

    Charakter *character(const QString &name) const
    {
        Charakter *charakter = Charakter::create(revision);
        charakter->setName(name);
        return charakter;
    }

    // A statement of the character's cue (the upper-cased name unless a cue is given) and one line.
    BaseItem *speech(BaseItem *scene, Charakter *charakter, const QString &line,
                     const QString &cue = QString()) const
    {
        BaseItem *statement = add(scene, ItemType::statement);
        auto *persona = static_cast<Persona *>(add(statement, ItemType::persona,
                                                   cue.isNull() ? charakter->name().toUpper() : cue));
        persona->setCharakter(charakter);
        add(statement, ItemType::dialog, line);
        return persona;
    }
};

// The first item of the tree, in pre-order, whose text is `text`; null when none is.
inline BaseItem *itemWithText(BaseItem &root, const QString &text)
{
    BaseItem *found = nullptr;
    root.forSelfAndEachDescendant([&](BaseItem &item) {
        if (!found && item.text() && item.text()->string() == text)
            found = &item;
    });
    return found;
}

// Documents opened with the editor's real chunked undo and background tasks (run inline on the main
// queue, with the fixture dictionary), one main controller each, laid out.
class StoryBibleTest : public testing::Test
{
protected:
    explicit StoryBibleTest(FixtureSpellChecker::Dictionary dictionary = FixtureSpellChecker::Dictionary::fixture)
        : spelling(dictionary)
    {
        PackageEditorServices services;
        services.makeChunkUndoManager = [](UndoManager *uma) { return std::make_unique<ChunkUndoManager>(uma); };
        services.makeBackgroundTaskManager = [this](PackageManager &packageManager) {
            return std::make_unique<BackgroundTaskManager>(&packageManager, packageManager.objectContext(),
                                                           spelling.checker, BackgroundExecution::inlineOnMainQueue);
        };
        PackageEnvironment::setCurrent(editingEnvironment(services));
    }

    // Opens a package whose first revision `build` fills (the root is empty before).
    EditorController &open(const std::function<void(const ScriptBuilder &)> &build, int furtherRevisions = 0,
                           const QString &templateName = QStringLiteral("Screenplay"))
    {
        EditorTestSupport::DocumentSpec spec;
        spec.templateName = templateName;
        spec.script = std::nullopt;
        spec.furtherRevisions = furtherRevisions;
        spec.metadata.insert(PackageMetadata::revisionVersionKey, ArchiveValue(qint64(1)));
        spec.edit = [&](ObjectContext &context, const std::vector<Revision *> &revisions) {
            build(ScriptBuilder{context, revisions.front()});
        };
        session = packages.open(packages.makePackage(QStringLiteral("Doc%1.storvane").arg(++made), spec));
        if (!session)
            throw std::runtime_error("the package did not open");
        auto controller = session->makeController(true);
        if (!controller.ok())
            throw std::runtime_error(controller.error().message().toStdString());
        testing::internal::CaptureStdout();
        controller.value()->setup();
        testing::internal::GetCapturedStdout();
        controller.value()->delegates().add(delegate, false);
        packages.advance(10);
        log->clear();
        return *controller.value();
    }

    BackgroundTaskManager &tasks() { return *static_cast<BackgroundTaskManager *>(session->packageManager().backgroundTaskManager()); }
    ObjectContext &context() { return *session->packageManager().objectContext(); }
    BaseItem &item(EditorController &controller, const QString &text)
    {
        BaseItem *found = itemWithText(controller.rootItem(), text);
        if (!found)
            throw std::runtime_error("no item with the text " + text.toStdString());
        return *found;
    }
    // Lets every dispatcher pass and background task run.
    void settle() { packages.advance(100); }

    FixtureSpellChecker spelling;
    EditorTestSupport::EditorPackages packages;
    std::unique_ptr<DocumentSession> session;
    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
    EditorTestSupport::RecordingDelegate delegate{QStringLiteral("view"), log};
    int made = 0;
};
