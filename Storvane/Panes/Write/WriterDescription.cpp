/*
 * Gives the Write pane's saved state its starting values and its class name, and copies that state
 * field by field into a new description for another window and controller.
 */
#include "WriterDescription.h"

#include "Selection/SerializedSelection.h"
#include "Services/Geometry.h"
#include "Services/Localization.h"
#include "Templates/Traits.h"

// The scroll offsets start with a single invalid point, so the first editor view finds an entry
// saying that nothing is stored for it rather than an empty list.
WriterDescription::WriterDescription(PackageManager &packageManager, EditorController &editorController,
                                     ObjectContext *context, QWidget *window, QObject *document, bool main)
    : PaneDescription(loc(LocalizedString::MAINDOC_HEADERS_WRITE), packageManager, editorController, context,
                      window, document, main)
    , scrollOffset{GeometryUtilities::invalidPoint()}
{
}

WriterDescription::~WriterDescription() = default;

QString WriterDescription::paneClassName() const
{
    return QStringLiteral("Storvane.Writer");
}

std::unique_ptr<PaneDescription> WriterDescription::clone(QWidget &window, EditorController &controller)
{
    // The sources write into this description first, so the copy takes the state as it now stands.
    auto copy = cloneAs<WriterDescription>(window, controller, {.runsSources = true, .copiesValues = true});
    // The values are carried over one by one, so a field added to the class needs its own line
    // here as well.
    copy->zoomIndex = zoomIndex;
    copy->scrollOffset = scrollOffset;
    copy->traits = traits;
    copy->splitted = splitted;
    copy->rulerHidden = rulerHidden;
    copy->twoPages = twoPages;
    copy->serializedSelection = serializedSelection;
    copy->spellCheckingEnabled = spellCheckingEnabled;
    copy->openItemsInOutline = openItemsInOutline;
    copy->selectedGroup = selectedGroup;
    copy->selectedSimpleToolbarItemInGroup = selectedSimpleToolbarItemInGroup;
    return copy;
}
