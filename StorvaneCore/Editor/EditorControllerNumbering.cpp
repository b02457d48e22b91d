// Scene and section numbering of the editor controller, with the small queries that go with it: the
// template's kind, the current scene, an item's page label, and the interior/exterior toggle.
#include "Editor/EditorController.h"

#include "Layout/CanvasContainer.h"
#include "Layout/ProxyContainer.h"
#include "Model/BaseItem.h"
#include "Model/IntExt.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Model/SceneNumbering.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "Selection/Selection.h"
#include "Templates/Template.h"

#include "Foundation/FatalError.h"

// Manages scene and section numbers and answers small questions about the document shown. The
// methods that change something first ask editable() and return silently when it is false. The
// numbering options live in the package metadata as a pair: numbering() reads the first half,
// sectionNumbering() the second, and updateSectionNumbers() hands both to SceneNumbering. The
// current scene is derived from the start of the selection, so what numberScenes() does depends on
// where the caret is. Page labels come from the layout, through an item's proxy and that proxy's
// page rectangles.
void EditorController::numberScenes(int begin, const SceneNumberingRequest &request)
{
    if (!editable())
        return;
    Root &root = rootItem();
    if (request.remove) {
        SceneNumbering::removeNumbers(&root);
        return;
    }
    // Looked up only after the removal branch, because removing numbers works on the whole root
    // and needs no caret. Without a current scene nothing is numbered and nothing is redrawn.
    Scene *scene = currentScene();
    if (!scene)
        return;
    SceneNumbering::numberScenes(&root, scene, begin,
                                 {.fromCurrent = request.fromCurrent, .keepExisting = request.keepExisting, .seq1A = request.seq1A});
    redisplayAllPagesDelegateMajor();
}

void EditorController::number(IntExt &scene, const QString &to)
{
    if (!editable())
        return;
    const QString trimmed = to.trimmed();
    // An empty text clears the number (a null string is the absent one).
    scene.setNumber(trimmed.isEmpty() ? QString() : trimmed);
    redisplayAllPagesDelegateMajor();
}

void EditorController::setNumbering(qint64 option)
{
    if (!editable())
        return;
    PackageMetadata *metadata = packageManager().metadata();
    // Writing needs metadata and ends the program without it, whereas the readers below fall back
    // to 0.
    if (!metadata)
        fatalError(QStringLiteral("The editor controller's package has no metadata"));
    metadata->setAutoNumbering(option);
}

qint64 EditorController::numbering() const
{
    const PackageMetadata *metadata = packageManager().metadata();
    return metadata ? metadata->autoNumbering().first : 0;
}

qint64 EditorController::sectionNumbering() const
{
    const PackageMetadata *metadata = packageManager().metadata();
    return metadata ? metadata->autoNumbering().second : 0;
}

void EditorController::updateSectionNumbers()
{
    if (!editable())
        return;
    // With no metadata both options count as 0, the same fallback that numbering() and
    // sectionNumbering() use.
    const auto [acts, headings] = packageManager().metadata() ? packageManager().metadata()->autoNumbering()
                                                               : std::pair<qint64, qint64>{0, 0};
    SceneNumbering::numberSection(&rootItem(), {int(acts), int(headings)});
}

bool EditorController::bookBased() const
{
    if (!objectContext())
        return false;
    const auto documentTemplate = packageManager().documentTemplate();
    return documentTemplate && documentTemplate->isBook;
}

bool EditorController::actBased() const
{
    if (!objectContext())
        return false;
    const auto documentTemplate = packageManager().documentTemplate();
    return documentTemplate && documentTemplate->hasAct();
}

Scene *EditorController::currentScene() const
{
    BaseItem *start = selection().startItem();
    return start ? start->enclosingScene() : nullptr;
}

QString EditorController::pageFor(const BaseItem *item) const
{
    if (!item)
        return QString();
    Proxy *proxy = proxies().proxyFor(*item);
    if (!proxy)
        return QString();
    // An item can spread over several pages, and the one with the lowest managed number wins
    // whatever order the rectangles come in: with pages 4 and 2, the label of page 2 is returned.
    const Page *first = nullptr;
    for (const PageRect &rect : canvases().allPageRectsFor(*proxy)) {
        if (rect.page && (!first || rect.page->managedNumber() < first->managedNumber()))
            first = rect.page;
    }
    // A dash means that the item has a proxy but no page, or a page without a label. The empty
    // string returned above means a null item or one without a proxy.
    if (!first || first->label().isEmpty())
        return QStringLiteral("-");
    return first->label();
}

std::function<QString(const BaseItem &)> EditorController::reportPageLabels() const
{
    // The function captures this controller by pointer, so it must not be called after the
    // controller is gone.
    return [this](const BaseItem &item) { return pageFor(&item); };
}

void EditorController::cycleIntExt()
{
    if (!editable())
        return;
    Selection &caret = selection();
    auto *heading = dynamic_cast<IntExt *>(caret.startItem());
    if (!heading)
        return;
    const QString text = heading->textString().value_or(QString());
    // Only a text that starts with the exterior prefix becomes interior. Any other text, an empty
    // one included, becomes exterior.
    heading->set(text.startsWith(heading->_EXT()) ? QStringLiteral("Interior") : QStringLiteral("Exterior"), revisionId());
    // The heading has just been rewritten, so the caret goes to its beginning instead of keeping
    // an offset that belonged to the former text.
    caret.set(*heading, 0, *heading, 0);
    caret.leftAffinity = false;
    caret.activeBorder = ActiveBorder::notSet;
    caret.updateNearestLeft();
}
