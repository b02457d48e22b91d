// A package's "metadata" file, read as the package reads it when it opens: the dictionary, every typed
// accessor, the print settings and the template items stored in it. Reading the same bytes also as print
// settings and as a template item covers those archives when they come first. Nothing read may fail to
// be stored again: the dictionary, each print settings and each template item read back as they were.

#include "FuzzSupport.h"

#include "Package/PackageMetadata.h"
#include "Services/PrintInfo.h"
#include "Templates/TemplateItem.h"

namespace {

void checkPrintInfo(const std::optional<PrintInfo> &info)
{
    if (!info)
        return;
    const std::optional<PrintInfo> again = PrintInfo::unarchived(info->archived());
    FUZZ_CHECK(again.has_value(), QStringLiteral("print settings' own archive is refused"));
    FUZZ_CHECK(again->archived() == info->archived(), QStringLiteral("print settings change when stored again"));
}

void checkTemplateItem(const std::shared_ptr<TemplateItem> &item)
{
    if (!item)
        return;
    const auto again = TemplateItem::unarchive(item->archivedData());
    FUZZ_CHECK(again.ok(), QStringLiteral("an item's own archive is refused:\n") + item->description());
    FUZZ_CHECK(again.value()->description() == item->description(),
               again.value()->description() + QStringLiteral("\ninstead of\n") + item->description());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = Fuzz::bytes(data, size);
    static const int sender = 0;
    PackageMetadata metadata(&sender, PackageMetadata::dictionaryFrom(bytes));

    const ArchiveMap stored = PackageMetadata::dictionaryFrom(metadata.archived());
    FUZZ_CHECK(KeyedArchive::encode(stored) == metadata.archived(), QStringLiteral("the dictionary changes when stored again"));

    [[maybe_unused]] const auto revision = metadata.revision();
    [[maybe_unused]] const bool autoIndent = metadata.autoIndent();
    const auto [numbering, level] = metadata.autoNumbering();
    FUZZ_CHECK(numbering > -10 && numbering < 10, QStringLiteral("auto-numbering %1").arg(numbering));
    [[maybe_unused]] const auto templateName = metadata.metadata(PackageMetadata::templateKey);
    for (auto entry = metadata.dictionary().cbegin(); entry != metadata.dictionary().cend(); ++entry)
        if (PackageMetadata::isTemplateItemKey(entry.key()))
            checkTemplateItem(metadata.templateItem(entry.key()));
    checkPrintInfo(metadata.printInfo());
    checkPrintInfo(metadata.printInfoAnalyze());
    [[maybe_unused]] const QSizeF paper = metadata.size();

    checkPrintInfo(PrintInfo::unarchived(bytes));
    const auto item = TemplateItem::unarchive(bytes);
    if (item)
        checkTemplateItem(item.value());
    else
        FUZZ_CHECK(!item.error().message().isEmpty(), QStringLiteral("an error without a message"));
    return 0;
}
