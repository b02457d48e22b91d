/*
 * Supplies the HTML differ's engine module by naming its library file, the folders to search and
 * the failure messages, and leaving the load to Modules::load.
 */
#include "Reports/HtmlDiffEngine.h"

#include "Foundation/Modules.h"

#include <QCoreApplication>

namespace {

const QString diffEngineFileName = QStringLiteral("libStorvaneCoreDiffEngine.so");

} // namespace

Result<HtmlDiffEngineModule *, Failure> loadHtmlDiffEngineModule()
{
    // Passes the address of a constant defined in this library, so that the folder of this library
    // can be found from it as well as the program's.
    return loadHtmlDiffEngineModule(Modules::folders(reinterpret_cast<const void *>(&diffEngineFileName)));
}

Result<HtmlDiffEngineModule *, Failure> loadHtmlDiffEngineModule(const QStringList &folders)
{
    return Modules::load<HtmlDiffEngineModule>(
        folders, diffEngineFileName,
        {QCoreApplication::translate("HtmlDiffEngine", "Changed words cannot be marked: the module that marks them "
                                                       "(%1) is not installed beside the program."),
         QCoreApplication::translate("HtmlDiffEngine",
                                     "The module that marks changed words, %1, could not be loaded: %2"),
         QCoreApplication::translate("HtmlDiffEngine", "it does not provide the differ")});
}
