#pragma once

#include "EditorTestSupport.h"
#include "support/QtPrinters.h"

#include "Editor/DocumentSession.h"
#include "Editor/EditorController.h"
#include "Layout/Canvas.h"
#include "Model/ItemType.h"

#include <gtest/gtest.h>

#include <QRectF>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class BaseItem;
class ObjectContext;

namespace PointingTestSupport {

// One paragraph of a small scene: its kind and text. Cues, parentheticals and dialogues in a row make
// one speech (a statement); a scene paragraph starts a new scene with its text as the heading.
struct SceneParagraph
{
    ItemType type = ItemType::general;
    QString text;
};

// A document whose first revision holds one scene: the heading, then the paragraphs.
EditorTestSupport::DocumentSpec sceneSpec(const std::vector<SceneParagraph> &paragraphs,
                                          const QString &heading = QStringLiteral("INT. ROOM - DAY"));

// A delegate that also writes down the pointer's entering and leaving canvases, by canvas name.
class HoverDelegate final : public EditorTestSupport::RecordingDelegate
{
public:
    using RecordingDelegate::RecordingDelegate;
    void mouseEntered(Canvas &canvas) override { record(QStringLiteral("entered ") + nameOf(canvas)); }
    void mouseLeft(Canvas &canvas) override { record(QStringLiteral("left ") + nameOf(canvas)); }
    void notification(const QString &message) override { record(QStringLiteral("notification ") + message); }
    void selectionWasChanged(BaseItem *, std::optional<qsizetype>, BaseItem *, std::optional<qsizetype>, bool) override
    {
        record(QStringLiteral("selection"));
    }

    // Names given to canvases; others are described by their item's text.
    std::vector<std::pair<const Canvas *, QString>> names;

private:
    QString nameOf(const Canvas &canvas) const;
};

// Laid-out controllers over packages made for the test, with a recording delegate.
class PointingFixture : public ::testing::Test
{
protected:
    // Opens a package made from the given DocumentSpec and lays its main controller out, caret at the beginning.
    EditorController &open(const EditorTestSupport::DocumentSpec &spec = {});
    ObjectContext &context() const;
    EditorController &controller() const { return *m_controller; }

    // The paragraphs with text of the shown revision, in pre-order (the heading first).
    std::vector<BaseItem *> textItems() const;
    // The first item, in pre-order, of the kind.
    BaseItem *firstOf(ItemType type) const;
    // The centre of the caret rectangle at a place (with the affinity its proxy gives).
    PagePoint pointAt(BaseItem &item, qsizetype offset) const;
    // The selectable text canvases of the item.
    std::vector<CanvasPointer> textCanvases(const BaseItem &item) const;

    // A page of the revision outside the page chain, for canvases of the test's own.
    Page &extraPage();
    // A canvas of the item's proxy on the page, with the attributes; text canvases show the item's text.
    CanvasPointer addCanvas(Page &page, BaseItem &item, const QRectF &rect, std::vector<CanvasAttribute> attributes,
                            bool text = false);

    // The selection as "start-item-text@offset..end-item-text@offset" ("-" when it does not exist).
    QString selectionText() const;

    EditorTestSupport::EditorPackages packages;
    std::unique_ptr<DocumentSession> session;
    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
    std::unique_ptr<HoverDelegate> delegate;

private:
    EditorController *m_controller = nullptr;
    int m_made = 0;
};

// The text of an item ("<kind>" for items without text).
QString textOf(const BaseItem *item);

} // namespace PointingTestSupport
