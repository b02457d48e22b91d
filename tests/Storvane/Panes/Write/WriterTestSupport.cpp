/*
 * Builds the document that the Write pane's tests work on and moves it forward on virtual time.
 * The constructor clears two stored defaults, makes a package unless a new document is wanted,
 * sets up the document world with its environments, and only then opens the document and its
 * window, so that the opening finds the environments in place. A test then acts on the window and
 * calls settle() or show() to let queued work run. The destructor takes the world down again,
 * documents first.
 */
#include "WriterTestSupport.h"

#include "EditorTestSupport.h"
#include "../../Kit/MadePackages.h"

#include "Kit/Window/SVWindow.h"
#include "Panes/Write/Writer.h"
#include "EditorView/EditorView.h"

#include "Editor/BackgroundTaskManager.h"
#include "Package/PackageEnvironment.h"
#include "Package/PackageManager.h"
#include "Services/Constants.h"

#include "Foundation/UserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTest>

namespace {

// Everything the package of the options is made from.
QByteArray packageKey(const WriteWorld::Options &options)
{
    // The outline and the metadata go in as base64, so a '|' inside them cannot pass for a
    // separator; the default options give write|Screenplay|3|0||. An option that changes the made
    // package has to be added here, or two different packages would share one key.
    QByteArray key = "write|" + options.templateName.toUtf8() + '|' + QByteArray::number(options.pages) + '|' +
                     QByteArray::number(options.furtherRevisions) + '|' + options.outline.toUtf8().toBase64() + '|';
    if (!options.metadata.isEmpty())
        key += KeyedArchive::encode(options.metadata).toBase64();
    return key;
}

} // namespace

WriteWorld::WriteWorld()
    : WriteWorld(Options{})
{
}

WriteWorld::WriteWorld(const Options &options)
    : spelling(options.dictionary)
{
    UserDefaults::standard().remove(defaultLeftSplitViewKey);
    UserDefaults::standard().remove(QStringLiteral("outlineImage"));
    const QString url = options.newDocument ? QString() : makePackage(options);

    documents = std::make_unique<DocumentWorld>();
    // The real toolbar band, so that the pane's group tabs are those of a window.
    Document::Environment environment;
    // A request for a save location is answered at once with none, in place of a dialog that would
    // wait for a user.
    environment.chooseSaveLocation = [](QWidget &, const QString &) { return std::optional<QString>(); };
    Document::setEnvironment(environment);
    // Starts from the current environment and replaces one factory, so the other services set in
    // it stay as they are.
    PackageEnvironment packages = PackageEnvironment::current();
    packages.editorServices.makeBackgroundTaskManager = [checker = spelling.checker](PackageManager &manager) {
        return std::make_unique<BackgroundTaskManager>(&manager, manager.objectContext(), checker,
                                                       BackgroundExecution::inlineOnMainQueue);
    };
    PackageEnvironment::setCurrent(packages);

    if (options.newDocument) {
        Document::NewRequest request;
        request.templateName = options.templateName;
        request.importUrl = options.importUrl;
        auto made = Document::makeNew(request);
        if (!made.ok())
            qFatal("The new document was not made: %s", qPrintable(made.error().message()));
        document = made.value();
    } else {
        auto made = Document::read(url);
        if (!made.ok())
            qFatal("The document was not read: %s", qPrintable(made.error().message()));
        document = made.value();
    }
    document->showWindow();
    window = document->mainWindow();
    if (options.windowSize.isValid())
        window->resize(options.windowSize);
    if (!QTest::qWaitForWindowExposed(window))
        qFatal("The document's window was not exposed");
    controller = document->mainEditorController();
    if (options.settled)
        settle();
}

WriteWorld::~WriteWorld()
{
    // Members are destroyed only after this body, so without the reset the documents would still
    // exist while the defaults and the package folder are removed.
    documents.reset();
    UserDefaults::standard().remove(defaultLeftSplitViewKey);
    UserDefaults::standard().remove(QStringLiteral("outlineImage"));
    // A world with a new document may have made no folder, and QDir takes an empty path for the
    // working directory, which must not be removed.
    if (!m_packages.isEmpty())
        QDir(m_packages).removeRecursively();
}

QString WriteWorld::makePackage(const Options &options)
{
    if (m_packages.isEmpty()) {
        QTemporaryDir folder;
        // The local object would delete the folder at the end of this block; the world's
        // destructor removes it instead.
        folder.setAutoRemove(false);
        if (!folder.isValid())
            qFatal("The folder for the Write pane's packages was not made");
        m_packages = folder.path();
    }
    const QString kept = QDir(m_packages).filePath(QStringLiteral("Write%1.storvane").arg(++m_made));
    const auto make = [&] {
        // The editor tests' packages, made before the document's world exists (each brings its own virtual
        // clock).
        EditorTestSupport::EditorPackages packages;
        EditorTestSupport::DocumentSpec spec;
        spec.templateName = options.templateName;
        spec.metadata = options.metadata;
        spec.furtherRevisions = options.furtherRevisions;
        if (options.pages > 0)
            spec.script = ScriptOptions{1, options.pages, 6};
        else
            spec.script = std::nullopt;
        if (!options.outline.isEmpty()) {
            // This replaces the whole spec, so the metadata set above has to be set again.
            spec = EditorTestSupport::outlineDocument(options.outline, options.furtherRevisions, options.templateName);
            spec.metadata = options.metadata;
        }
        const QString made = packages.makePackage(QStringLiteral("Write"), spec);
        if (made.isEmpty() || !QDir().rename(made, kept))
            qFatal("The package for the Write pane was not made");
        return kept;
    };
    // Two packages of one world never share their items' identities.
    const QByteArray key = packageKey(options);
    // The first request for a key goes through madeOnce(). A second one with equal options runs
    // make() directly and ends as Write2.storvane beside Write1.storvane.
    if (m_keys.contains(key))
        return make();
    m_keys.insert(key);
    return MadePackages::madeOnce(key, kept, make);
}

Writer *WriteWorld::writerOf(Document &document)
{
    return dynamic_cast<Writer *>(document.shownPane());
}

Writer *WriteWorld::writer() const
{
    return writerOf(*document);
}

EditorView &WriteWorld::editor(std::size_t index) const
{
    return *writer()->editorViews().at(index);
}

void WriteWorld::settle()
{
    // Handling widget events can queue further dispatcher work and the other way round, so the two
    // alternate. The three rounds move virtual time on by 60; a longer chain needs another call.
    for (int pass = 0; pass < 3; ++pass) {
        documents->queue.advance(20);
        QApplication::processEvents();
    }
}

bool WriteWorld::show(int pane)
{
    const bool shown = document->select(pane);
    // The slide's ticks, then the passes it queued.
    documents->queue.advance(400);
    settle();
    return shown;
}

QList<QMessageBox *> shownAlerts(QWidget &window)
{
    QList<QMessageBox *> shown;
    for (QMessageBox *box : window.findChildren<QMessageBox *>()) {
        if (box->isVisible())
            shown << box;
    }
    return shown;
}
