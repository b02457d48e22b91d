// A document's store file as it lies in a package: the bytes are written to a file and opened with the
// document model, then checked as a package open checks them. A refused file is left exactly as it was,
// with no journal beside it; a store that opens and passes the document check validates.

#include "FuzzSupport.h"

#include "Model/DocumentIntegrity.h"
#include "Model/DocumentModel.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/AttributedTextTransformer.h"

#include <QDir>
#include <QFile>

namespace {

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The document model's texts are read by the package's transformer, registered when its library
    // loads; a call into the library keeps the linker from dropping it as unused.
    [[maybe_unused]] static const bool transformerLoaded = SecureDataToAttributedStringTransformer::transformedValue({}).ok();

    const QDir folder(Fuzz::scratchFolder());
    const QString path = folder.filePath(QStringLiteral("store"));
    for (const QString &name : folder.entryList(QDir::Files))
        QFile::remove(folder.filePath(name));
    const QByteArray bytes = Fuzz::bytes(data, size);
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(),
                   QStringLiteral("cannot write the store"));
    }

    StoreOpenOptions options;
    options.ifMissing = StoreOpenOptions::IfMissing::Fail;
    auto opened = ObjectContext::open(path, documentModel(), options);
    if (!opened) {
        FUZZ_CHECK(!opened.error().message().isEmpty(), QStringLiteral("an error without a message"));
        FUZZ_CHECK(contentOf(path) == bytes, QStringLiteral("a refused store was changed: ") + opened.error().message());
        FUZZ_CHECK(!QFile::exists(path + QStringLiteral("-journal")), QStringLiteral("a journal was left"));
        return 0;
    }
    const std::unique_ptr<ObjectContext> context = std::move(opened).value();
    const auto document = checkDocumentIntegrity(*context);
    if (!document) {
        FUZZ_CHECK(!document.error().message().isEmpty(), QStringLiteral("an error without a message"));
        return 0;
    }
    const auto valid = context->validate();
    FUZZ_CHECK(valid.ok(), valid ? QString() : valid.error().message());
    return 0;
}
