#include "WriterTestSupport.h"

#include "EditorTestSupport.h"

#include "Kit/Window/SVWindow.h"
#include "Panes/Write/Writer.h"
#include "EditorView/EditorView.h"

#include "Editor/BackgroundTaskManager.h"
#include "Package/PackageEnvironment.h"
#include "Package/PackageManager.h"
#include "Services/Constants.h"

#include "Foundation/UserDefaults.h"
#include "support/Files.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QMessageBox>
#include <QTest>

namespace {

// The Write pane's packages made so far in this process, by the options that made them. The editor tests'
// own store of made packages leaves out those with metadata or an outline, which many of the pane's tests
// use: making one (a context, the script or outline, a save) is a large part of such a test's time, and the
// same options always make the same package but for the identities of its items.
struct MadeWritePackages
{
    QTemporaryDir folder{QDir::tempPath() + QStringLiteral("/storvane-write-packages-XXXXXX")};
    QHash<QByteArray, QString> byKey;
};

MadeWritePackages &madeWritePackages()
{
    static MadeWritePackages made;
    return made;
}

QByteArray packageKey(const WriteWorld::Options &options)
{
    QByteArray key = options.templateName.toUtf8() + '|' + QByteArray::number(options.pages) + '|' +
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
    environment.chooseSaveLocation = [](QWidget &, const QString &) { return std::optional<QString>(); };
    Document::setEnvironment(environment);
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
    documents.reset();
    UserDefaults::standard().remove(defaultLeftSplitViewKey);
    UserDefaults::standard().remove(QStringLiteral("outlineImage"));
    if (!m_packages.isEmpty())
        QDir(m_packages).removeRecursively();
}

QString WriteWorld::makePackage(const Options &options)
{
    // A copy of the package made before from these options, unless this world has one of them already: two
    // packages of one world never share their items' identities.
    MadeWritePackages &stored = madeWritePackages();
    const QByteArray key = packageKey(options);
    if (const auto found = stored.byKey.constFind(key); found != stored.byKey.cend() && !m_keys.contains(key)) {
        m_keys.insert(key);
        if (m_packages.isEmpty()) {
            QTemporaryDir folder;
            folder.setAutoRemove(false);
            if (!folder.isValid())
                qFatal("The folder for the Write pane's packages was not made");
            m_packages = folder.path();
        }
        const QString kept = QDir(m_packages).filePath(QStringLiteral("Write%1.storvane").arg(++m_made));
        if (!copyFolder(found.value(), kept))
            qFatal("The package made before for the Write pane was not copied");
        return kept;
    }
    m_keys.insert(key);
    // The editor tests' packages, made before the document's world exists (each brings its own virtual
    // clock); their folder is kept for the document.
    EditorTestSupport::EditorPackages packages;
    packages.folder.setAutoRemove(false);
    if (m_packages.isEmpty())
        m_packages = packages.folder.path();
    EditorTestSupport::DocumentSpec spec;
    spec.templateName = options.templateName;
    spec.metadata = options.metadata;
    spec.furtherRevisions = options.furtherRevisions;
    if (options.pages > 0)
        spec.script = ScriptOptions{1, options.pages, 6};
    else
        spec.script = std::nullopt;
    if (!options.outline.isEmpty()) {
        spec = EditorTestSupport::outlineDocument(options.outline, options.furtherRevisions, options.templateName);
        spec.metadata = options.metadata;
    }
    const QString made = packages.makePackage(QStringLiteral("Write"), spec);
    const QString kept = QDir(m_packages).filePath(QStringLiteral("Write%1.storvane").arg(++m_made));
    if (made.isEmpty() || !QDir().rename(made, kept))
        qFatal("The package for the Write pane was not made");
    if (packages.folder.path() != m_packages)
        QDir(packages.folder.path()).removeRecursively();
    if (!stored.byKey.contains(key) && stored.folder.isValid()) {
        const QString copy = stored.folder.filePath(QString::number(stored.byKey.size()));
        if (copyFolder(kept, copy))
            stored.byKey.insert(key, copy);
    }
    return kept;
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
