/*
 * Installs the process-wide package and document environments for a test, makes and drives
 * documents under them, and takes everything down again. The installed callbacks hold a pointer to
 * the world, so its destructor closes the documents before it resets the environments. The helpers
 * that make or change a document advance the queue before they return, so callers see the result
 * of the scheduled work.
 */
#include "DocumentTestSupport.h"

#include "../../Kit/Panes/PaneTestSupport.h"
#include "Kit/Window/SVWindow.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/DocumentSession.h"
#include "Editor/EditingEnvironment.h"
#include "Editor/EditorController.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Package/PackageManager.h"
#include "Templates/Template.h"
#include "Templates/TemplateItem.h"

#include "Foundation/UserDefaults.h"
#include "ObjectStore/ObjectContext.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Overrides nothing, so each package manager gets the base class's own behaviour for its tasks.
class IdleBackgroundTasks final : public PackageBackgroundTasks
{
};

} // namespace

DocumentWorld::DocumentWorld()
{
    PackageEditorServices services;
    services.makeChunkUndoManager = makeChunkUndoManager;
    services.makeBackgroundTaskManager = [](PackageManager &) { return std::make_unique<IdleBackgroundTasks>(); };
    PackageEnvironment environment = editingEnvironment(std::move(services));
    // Read before `setCurrent` below and captured by value, so the replacement loader calls the
    // earlier one and not itself.
    const auto shipped = PackageEnvironment::current().loadTemplates;
    environment.loadTemplates = [shipped] {
        QList<std::shared_ptr<Template>> templates = shipped();
        for (const auto &candidate : std::as_const(templates)) {
            if (candidate->name != u"Screenplay")
                continue;
            // Edits a copy, so "Screenplay" stays available with its titles beside "Plain".
            auto plain = std::make_shared<Template>(*candidate);
            plain->name = QStringLiteral("Plain");
            plain->items.removeIf([](const auto &item) { return item->name == u"Title" || item->extends == u"Title"; });
            templates << plain;
            // Needed right after the append: growing the list can reallocate it, which would
            // invalidate the loop's iterators and `candidate`.
            break;
        }
        return templates;
    };
    PackageEnvironment::setCurrent(environment);

    Document::Environment documents;
    documents.makeToolbar = [this](QMainWindow &, Document &) { return std::make_unique<RecordingToolbar>(toolbarLog); };
    // Reads `nextSaveLocation` when the chooser is called, so a test can set it at any time before
    // the save. Left unset, the answer is an empty optional.
    documents.chooseSaveLocation = [this](QWidget &, const QString &) { return nextSaveLocation; };
    Document::setEnvironment(std::move(documents));
}

DocumentWorld::~DocumentWorld()
{
    // Edits are dropped.
    while (!Document::documents().empty()) {
        // Takes the front anew on each turn, because closing changes the list; the loop ends only
        // when every document has left it.
        Document *document = Document::documents().front();
        if (QMessageBox *box = shownMessageBox(*document); box && box != document->closeQuestion())
            box->close();
        document->close();
        // There is no question when the document closed without asking.
        if (QMessageBox *question = document->closeQuestion())
            question->button(QMessageBox::Discard)->click();
    }
    // Runs the pending `deleteLater` deletions now, while the environments are still installed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Document::setEnvironment({});
    PackageEnvironment::setCurrent({});
    UserDefaults &defaults = UserDefaults::standard();
    // A test that sets any other default has to remove it itself.
    for (const QString &key : {QStringLiteral("XSupressClosingQuestion502"), QStringLiteral("keyAutosave"),
                               QStringLiteral("MainWindow")})
        defaults.remove(key);
}

// Ends the run on failure instead of returning null, so tests use the result unchecked. The
// document stays open until a test or the world's destructor closes it.
Document *DocumentWorld::newDocument(const QString &templateName)
{
    Document::NewRequest request;
    request.templateName = templateName;
    auto made = Document::makeNew(request);
    if (!made.ok())
        qFatal("The new document was not made: %s", qPrintable(made.error().message()));
    made.value()->showWindow();
    settle();
    return made.value();
}

Document *DocumentWorld::readDocument(const QString &url)
{
    auto made = Document::read(url);
    if (!made.ok())
        qFatal("The document was not read: %s", qPrintable(made.error().message()));
    made.value()->showWindow();
    settle();
    return made.value();
}

ObjectContext &DocumentWorld::context(Document &document)
{
    return *document.packageManager().objectContext();
}

ChunkUndoManager &DocumentWorld::chunkUndo(Document &document)
{
    // The reference cast throws `std::bad_cast` if the session's manager is of another type.
    return dynamic_cast<ChunkUndoManager &>(document.session().chunkUndoManager());
}

void DocumentWorld::edit(Document &document)
{
    // The notch comes before the change, so the next undo takes back this character and not the
    // edits before it.
    chunkUndo(document).addNotch(NotchKind::structural);
    // A name of its own: the window's observer renames a character that repeats another's name, which
    // would be an undo group of its own.
    static int made = 0;
    // The counter is static and runs on across worlds, so a test cannot count on a particular
    // number in the name.
    Charakter *charakter = newCharakter(context(document), &document.mainEditorController()->revision());
    charakter->setName(QStringLiteral("CHARACTER %1").arg(++made));
    settle();
}

// Advances the queue itself, and further than `settle()` does (100 against 20), so callers can
// check the result directly.
void DocumentWorld::undo(Document &document)
{
    chunkUndo(document).undo();
    queue.advance(100);
}

void DocumentWorld::redo(Document &document)
{
    chunkUndo(document).redo();
    queue.advance(100);
}

// Skips hidden boxes, which can remain children of the window. Returns null when the document has
// no window or no box is visible.
QMessageBox *DocumentWorld::shownMessageBox(Document &document)
{
    if (!document.mainWindow())
        return nullptr;
    const auto boxes = document.mainWindow()->findChildren<QMessageBox *>();
    for (QMessageBox *box : boxes)
        if (box->isVisible())
            return box;
    return nullptr;
}

bool DocumentWorld::click(QMessageBox &box, const QString &text)
{
    for (QAbstractButton *button : box.buttons()) {
        // Qt marks a button's shortcut letter with "&", so "&Discard" is matched by "Discard".
        if (button->text().remove(u'&') == text) {
            button->click();
            return true;
        }
    }
    return false;
}
