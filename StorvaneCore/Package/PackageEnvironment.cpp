/*
 * Keeps the one process-wide PackageEnvironment and completes it on request. setCurrent replaces
 * the stored value; current fills the gaps in a copy, so its defaults never enter the stored one
 * and a later setCurrent does not reach copies already handed out. forDocuments only builds a
 * value, which takes effect once it is passed to setCurrent.
 */
#include "Package/PackageEnvironment.h"

#include "Foundation/FatalError.h"
#include "Model/DocumentIntegrity.h"
#include "Model/DocumentModel.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/DocumentAssetNames.h"
#include "Package/FileOperations.h"
#include "Package/ObjectStoreDatabase.h"
#include "Templates/ShippedTemplates.h"
#include "Templates/Template.h"
#include "Templates/TemplateParser.h"

namespace {

PackageEnvironment &currentEnvironment()
{
    static PackageEnvironment environment;
    return environment;
}

// The shipped templates are part of the core library: failing to read or parse them is a broken
// invariant, not a problem of a document. The text is read once; each package parses its own objects.
QList<std::shared_ptr<Template>> parseShippedTemplates()
{
    static const auto text = shippedTemplatesText();
    if (!text)
        fatalError(QStringLiteral("The templates of the core library cannot be read"));
    TemplateParser parser;
    if (const auto parsed = parser.parse(*text); !parsed)
        fatalError(parsed.error().message());
    return parser.templates();
}

} // namespace

PackageDatabase::~PackageDatabase() = default;
PackageDispatcher::~PackageDispatcher() = default;
PackageChunkUndo::~PackageChunkUndo() = default;
PackageBackgroundTasks::~PackageBackgroundTasks() = default;

PackageEnvironment PackageEnvironment::current()
{
    PackageEnvironment environment = currentEnvironment();
    // Comes first because the plain copy at the end captures these file operations.
    if (!environment.fileOperations)
        environment.fileOperations = FileOperations::system();
    if (!environment.loadTemplates)
        environment.loadTemplates = parseShippedTemplates;
    if (environment.objectModel && !environment.openDatabase) {
        environment.openDatabase = ObjectStoreDatabase::opener(environment.objectModel);
        // Filled only together with openDatabase, so a caller's own opener is not paired with one
        // of the object store.
        if (!environment.openDatabaseOver)
            environment.openDatabaseOver = ObjectStoreDatabase::openerOver(environment.objectModel);
    }
    // Does not depend on the opener: a custom openDatabase with an object model still gets the
    // store's copy. Without a model, the plain copy below serves.
    if (environment.objectModel && !environment.copyDatabaseFile)
        environment.copyDatabaseFile = ObjectStoreDatabase::copyStoreFile;
    if (!environment.copyDatabaseFile) {
        environment.copyDatabaseFile = [files = environment.fileOperations](const QString &from, const QString &to) {
            return files->copyFile(from, to);
        };
    }
    return environment;
}

PackageEnvironment PackageEnvironment::forDocuments()
{
    PackageEnvironment environment;
    environment.objectModel = documentModel();
    environment.assetNamesInUse = documentAssetNamesInUse;
    environment.checkIntegrity = [](PackageDatabase &database) -> ModelResult<void> {
        // A store without an object context passes unchecked, since the check works on the
        // context.
        if (!database.objectContext())
            return {};
        return checkDocumentIntegrity(*database.objectContext());
    };
    return environment;
}

void PackageEnvironment::setCurrent(PackageEnvironment environment)
{
    currentEnvironment() = std::move(environment);
}
