// Scene and section numbering of a window, and the interior/exterior toggle of a heading.
#include "Editor/EditorNumbering.h"

#include "Editor/EditorController.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorRevisions.h"

#include "Model/BaseItem.h"
#include "Model/IntExt.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Model/SceneNumbering.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "Selection/Selection.h"

#include "Foundation/FatalError.h"

void EditorNumbering::numberScenes(int begin, const SceneNumberingRequest &request)
{
    if (!m_context.controller.editable())
        return;
    Root &root = m_context.controller.rootItem();
    // Removing concerns the whole revision, so it comes before the lookup of the caret's scene and
    // works without one.
    if (request.remove) {
        SceneNumbering::removeNumbers(&root);
        return;
    }
    Scene *scene = m_context.controller.pageQueries().currentScene();
    if (!scene)
        return;
    SceneNumbering::numberScenes(&root, scene, begin,
                                 {.fromCurrent = request.fromCurrent, .keepExisting = request.keepExisting, .seq1A = request.seq1A});
    m_context.controller.delegates().redisplayAllPagesDelegateMajor();
}

void EditorNumbering::number(IntExt &scene, const QString &to)
{
    if (!m_context.controller.editable())
        return;
    // " 12A " is stored as "12A", while blanks alone count as empty and clear the number.
    const QString trimmed = to.trimmed();
    // An empty text clears the number (a null string is the absent one).
    scene.setNumber(trimmed.isEmpty() ? QString() : trimmed);
    m_context.controller.delegates().redisplayAllPagesDelegateMajor();
}

void EditorNumbering::setNumbering(qint64 option)
{
    if (!m_context.controller.editable())
        return;
    PackageMetadata *metadata = m_context.session.metadata();
    // Storing needs somewhere to store, so missing metadata is fatal here, whereas the readers
    // below fall back to 0.
    if (!metadata)
        fatalError(QStringLiteral("The editor controller's package has no metadata"));
    metadata->setAutoNumbering(option);
}

qint64 EditorNumbering::numbering() const
{
    const PackageMetadata *metadata = m_context.session.metadata();
    // The stored option comes back as a pair: the act style first, the heading style second. With
    // units for acts and tens for headings, 21 reads as 1 and 2.
    return metadata ? metadata->autoNumbering().first : 0;
}

qint64 EditorNumbering::sectionNumbering() const
{
    const PackageMetadata *metadata = m_context.session.metadata();
    return metadata ? metadata->autoNumbering().second : 0;
}

// Reads the stored option on each call, so a new option shows in the numbers only after the next
// call. Changes of a paragraph's kind call it after every replacement.
void EditorNumbering::updateSectionNumbers()
{
    if (!m_context.controller.editable())
        return;
    // Missing metadata means style 0 for both, not a fatal error, so edits that renumber along the
    // way can go on.
    const auto [acts, headings] = m_context.session.metadata() ? m_context.session.metadata()->autoNumbering()
                                                                : std::pair<qint64, qint64>{0, 0};
    SceneNumbering::numberSection(&m_context.controller.rootItem(), {int(acts), int(headings)});
}

void EditorNumbering::cycleIntExt()
{
    if (!m_context.controller.editable())
        return;
    Selection &caret = m_context.selection;
    // The cast also answers null for a null start item, so a missing selection ends here too.
    auto *heading = dynamic_cast<IntExt *>(caret.startItem());
    if (!heading)
        return;
    const QString text = heading->textString().value_or(QString());
    // Only a text that starts with the exterior prefix turns interior; any other, even an empty
    // one, turns exterior.
    heading->set(text.startsWith(heading->_EXT()) ? QStringLiteral("Interior") : QStringLiteral("Exterior"),
                 m_context.controller.revisions().revisionId());
    // The new prefix may differ in length from the old one, so the former offset is not kept.
    caret.set(*heading, 0, *heading, 0);
    caret.leftAffinity = false;
    caret.activeBorder = ActiveBorder::notSet;
    caret.updateNearestLeft();
}
