/*
 * Checks which objects of a revision are in memory while editors step between revisions. Each test
 * first saves and reopens a document of two revisions, so that the older one starts out unread in
 * the new document. The tests then count faults and read objects through the ObjectContext, before
 * and after steps with previousRevision() and nextRevision(). The order matters: scriptOf() reads
 * what it visits, so a count meant to show unread objects must come before it. Letting go happens
 * on the world's queue, which has to be moved on before faults can be expected.
 */
#include "DocumentTestSupport.h"

#include "Shell/Document/Document.h"

#include "support/QtTestRegistry.h"

#include "Editor/DocumentSession.h"
#include "Editor/EditorController.h"
#include "Editor/EditorRevisions.h"
#include "Editor/EditorTyping.h"
#include "Model/BaseItem.h"
#include "Model/Revision.h"
#include "Model/Revisionable.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "Package/PackageManager.h"

#include "ObjectStore/FetchRequest.h"
#include "ObjectStore/ObjectContext.h"
#include "ObjectStore/Predicate.h"

#include <QSizeF>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Past the wait after which a revision left by a step lets go of its objects.
void settlePastTheLetGo(DocumentWorld &world)
{
    // The time is moved on in the world's queue, not by a real wait. The tests call this in place
    // of settle() after a step whose let-go they check.
    world.queue.advance(1100);
}

// The objects of the revision that are in memory, unread (faults) or read, without reading any.
struct Residence
{
    std::size_t faults = 0;
    std::size_t read = 0;
};

Residence residenceOf(ObjectContext &context, Revision &revision)
{
    // The predicate keeps only objects that point to this revision. The shown revision's objects,
    // which are read, would otherwise enter the count.
    FetchRequest request(u"Revisionable"_s);
    request.setPredicate(Predicate(u"revision == %@"_s, {&revision}));
    Residence residence;
    for (const ManagedObject *object : context.fetch(request))
        ++(object->isFault() ? residence.faults : residence.read);
    return residence;
}

// The revision's script as text, one item a line (reads it).
QString scriptOf(Revision &revision)
{
    QStringList lines;
    revision.root()->forSelfAndEachDescendant([&lines](BaseItem &item) {
        // An item without text still gives a line with its entity name and nothing after the
        // colon, so an added or dropped item changes the result as well as changed text does.
        lines << item.entityName() + u": "_s + (item.text() ? item.text()->string().value_or(QString()) : QString());
    });
    return lines.join(u'\n');
}

} // namespace

// What a document keeps in memory of the revisions its window does not show.
class RevisionMemoryTest : public QObject
{
    Q_OBJECT

    // A saved document of two revisions, open again in a window that shows the second.
    Document *twoRevisionsReadAgain(DocumentWorld &world)
    {
        Document &source = *world.newDocument();
        EditorController &editor = *source.mainEditorController();
        // Text typed before newRevision() is in the first revision, and text typed after it is in
        // the second alone. The word "second" can therefore tell the two scripts apart.
        editor.typing().insertTextConsideringQuotes(u"In the first revision"_s);
        world.settle();
        // QVERIFY returns without a value, so it does not fit a helper that returns a pointer. A
        // failure goes back as null, and the callers verify the result.
        if (!editor.revisions().newRevision().ok())
            return nullptr;
        world.settle();
        editor.typing().insertTextConsideringQuotes(u" and in the second"_s);
        world.settle();
        const QString url = world.path(u"Revisions.storvane"_s);
        if (!source.saveTo(Document::SaveKind::saveAs, url).ok())
            return nullptr;
        // The source has had both revisions in memory since the typing. It is closed and the
        // package read into another Document, because only there can the older revision be unread.
        source.close([](bool) {});
        world.settle();
        Document *read = world.readDocument(url);
        world.settle();
        return read;
    }

private Q_SLOTS:
    void aHiddenRevisionStaysUnreadAfterTheOpenInAWindow()
    {
        DocumentWorld world;
        Document *document = twoRevisionsReadAgain(world);
        QVERIFY(document);
        ObjectContext &context = DocumentWorld::context(*document);
        Revision &shown = document->mainEditorController()->revision();
        QCOMPARE(shown.version(), qint64(2));
        Revision *hidden = shown.previous();
        QVERIFY(hidden);
        // The root is fetched by predicate and not reached through hidden->root(), so that the
        // check does not itself walk into the hidden revision.
        FetchRequest roots(u"Root"_s);
        roots.setPredicate(Predicate(u"revision == %@"_s, {hidden}));
        const std::vector<ManagedObject *> found = context.fetch(roots);
        QCOMPARE(found.size(), std::size_t(1));
        QVERIFY2(found.front()->isFault(), "the hidden revision's root was read");
        const Residence residence = residenceOf(context, *hidden);
        QCOMPARE(residence.read, std::size_t(0));
    }

    void aRevisionSteppedAwayFromIsUnreadAgainAndReadsAsBefore()
    {
        DocumentWorld world;
        Document *document = twoRevisionsReadAgain(world);
        QVERIFY(document);
        ObjectContext &context = DocumentWorld::context(*document);
        EditorController &editor = *document->mainEditorController();
        Revision &second = editor.revision();
        // Both references are kept through all the steps. The address comparisons below rely on
        // each revision staying the same object while its contents are let go and read again.
        Revision &first = *second.previous();

        QVERIFY(editor.revisions().previousRevision().ok());
        world.settle();
        QCOMPARE(&editor.revision(), &first);
        const QString firstScript = scriptOf(first);
        QVERIFY2(firstScript.contains(u"In the first revision"_s), qPrintable(firstScript));
        QVERIFY(!firstScript.contains(u"second"_s));
        // Without this check the zero expected after the step forward would prove little, since a
        // revision that was never read gives zero too.
        QVERIFY(residenceOf(context, first).read > 0);

        QVERIFY(editor.revisions().nextRevision().ok());
        settlePastTheLetGo(world);
        QCOMPARE(&editor.revision(), &second);
        QCOMPARE(residenceOf(context, first).read, std::size_t(0));
        // Zero read together with some faults means that the objects are still found but hold no
        // values. Zero of both would mean that the revision had lost them.
        QVERIFY(residenceOf(context, first).faults > 0);
        QVERIFY(context.validate().ok());

        // Typing, undo, save and a second step work as before.
        const QString secondScript = scriptOf(second);
        editor.typing().insertTextConsideringQuotes(u"!"_s);
        world.settle();
        QVERIFY(scriptOf(second) != secondScript);
        world.undo(*document);
        QCOMPARE(scriptOf(second), secondScript);
        world.redo(*document);
        QVERIFY(document->saveTo(Document::SaveKind::save).ok());
        // Taken after the redo and the save, so the exclamation mark must be in it. It is the text
        // to compare with after the second round of steps.
        const QString savedSecond = scriptOf(second);
        QVERIFY(savedSecond != secondScript);
        QVERIFY(savedSecond.contains(u"!"_s));

        QVERIFY(editor.revisions().previousRevision().ok());
        world.settle();
        // scriptOf() has to fill the faults again here, so equal text shows that the values came
        // back as they were before the let-go.
        QCOMPARE(scriptOf(first), firstScript);
        QVERIFY(context.validate().ok());
        QVERIFY(editor.revisions().nextRevision().ok());
        settlePastTheLetGo(world);
        QCOMPARE(residenceOf(context, first).read, std::size_t(0));
        QCOMPARE(scriptOf(second), savedSecond);
        QVERIFY(context.validate().ok());
    }

    void aRevisionWithAnUnsavedChangeStaysRead()
    {
        DocumentWorld world;
        Document *document = twoRevisionsReadAgain(world);
        QVERIFY(document);
        ObjectContext &context = DocumentWorld::context(*document);
        EditorController &editor = *document->mainEditorController();
        Revision &first = *editor.revision().previous();
        QVERIFY(editor.revisions().previousRevision().ok());
        world.settle();
        BaseItem *changed = first.root()->firstChild();
        QVERIFY(changed);
        // This change is not saved, so a fault filled from the package later would come back
        // without it. That is why the revision has to stay read.
        changed->setSharedId(u"changed in the older revision"_s);
        world.settle();
        const Residence before = residenceOf(context, first);

        QVERIFY(editor.revisions().nextRevision().ok());
        settlePastTheLetGo(world);
        // Asked before sharedId() is called, because reading a value could fill a fault and hide
        // that the object had been let go.
        QVERIFY(!changed->isFault());
        QVERIFY(residenceOf(context, first).read >= before.read); // nothing became a fault
        QCOMPARE(changed->sharedId(), u"changed in the older revision"_s);
    }

    void aRevisionThatAnotherWindowShowsStaysRead()
    {
        DocumentWorld world;
        Document *document = twoRevisionsReadAgain(world);
        QVERIFY(document);
        ObjectContext &context = DocumentWorld::context(*document);
        EditorController &editor = *document->mainEditorController();
        Revision &first = *editor.revision().previous();
        document->secondaryWindow();
        world.settle();
        EditorController *further = nullptr;
        // With one further window the session has two controllers, so the one that is not the main
        // window's belongs to it.
        for (const auto &controller : document->session().controllers())
            if (controller.get() != &editor)
                further = controller.get();
        QVERIFY(further);
        // Both editors go back to the first revision, and then only the main one leaves it. The
        // revision is thus stepped away from in one window while the other still shows it.
        QVERIFY(further->revisions().previousRevision().ok());
        world.settle();
        QVERIFY(editor.revisions().previousRevision().ok());
        world.settle();
        const Residence before = residenceOf(context, first);
        QVERIFY(editor.revisions().nextRevision().ok());
        settlePastTheLetGo(world);
        QCOMPARE(&further->revision(), &first);
        QVERIFY(residenceOf(context, first).read >= before.read); // nothing became a fault

        // Once the further window leaves it too, nothing holds it.
        QVERIFY(further->revisions().nextRevision().ok());
        settlePastTheLetGo(world);
        QCOMPARE(residenceOf(context, first).read, std::size_t(0));
    }
};

STORVANE_QTEST(RevisionMemoryTest)
#include "RevisionMemoryTest.moc"
