/*
 * Loads the module that makes the pages' view, by file name from a list of folders. The overload
 * without folders works them out and calls the other, which also supplies the localized failure
 * messages.
 */
#include "CQHelpPdfView.h"

#include "CQHelpStrings.h"

#include "Foundation/Modules.h"

namespace {

const QString helpPdfViewModuleFileName = QStringLiteral("libCorlanHelpPdfView.so");

} // namespace

Result<CQHelpPdfViewModule *, Failure> loadHelpPdfViewModule()
{
    // The address of a constant defined here stands for the help framework's own library.
    return loadHelpPdfViewModule(Modules::folders(reinterpret_cast<const void *>(&helpPdfViewModuleFileName)));
}

Result<CQHelpPdfViewModule *, Failure> loadHelpPdfViewModule(const QStringList &folders)
{
    return Modules::load<CQHelpPdfViewModule>(folders, helpPdfViewModuleFileName,
                                              {CQHelpStrings::localized(QStringLiteral("HelpPagesViewMissing")),
                                               CQHelpStrings::localized(QStringLiteral("HelpPagesViewBroken")),
                                               CQHelpStrings::localized(QStringLiteral("HelpPagesViewForeign"))});
}
