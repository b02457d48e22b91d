/*
 * Builds small documents for the pointing tests, lays them out and turns items and selections into
 * comparable strings. sceneSpec() returns a description whose edit callback creates the items, and
 * open() makes a package from it, opens a session, sets up the controller and attaches the
 * recording delegate. The other fixture methods work through that session or controller, so open()
 * has to come first. The delegate and the fixture share one log. Steps that cannot be carried out
 * throw, which ends the test with a message.
 */
#include "PointingTestSupport.h"

#include "Editor/EditorSelecting.h"
#include "Layout/CanvasContainer.h"
#include "Layout/Proxy.h"
#include "Layout/ProxyContainer.h"
#include "Model/BaseItem.h"
#include "Model/ContextFactories.h"
#include "Model/DocumentServices.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageManager.h"
#include "Selection/Selection.h"
#include "Templates/Traits.h"
#include "Text/AttributedString.h"

#include <stdexcept>

using namespace EditorTestSupport;

namespace PointingTestSupport {

namespace {

// These kinds go inside a statement; other paragraphs become direct children of the scene.
bool isSpeechPart(ItemType type)
{
    return type == ItemType::persona || type == ItemType::parenthetical || type == ItemType::dialog;
}

} // namespace

DocumentSpec sceneSpec(const std::vector<SceneParagraph> &paragraphs, const QString &heading)
{
    DocumentSpec spec;
    spec.script.reset();
    // The paragraphs and the heading are captured by value, because the callback runs after
    // sceneSpec() has returned.
    spec.edit = [paragraphs, heading](ObjectContext &context, const std::vector<Revision *> &revisions) {
        // Only the first revision is filled here.
        Revision *revision = revisions.front();
        BaseItem *root = revision->root();
        const DocumentServices &services = requiredDocumentServices(context);
        auto make = [&](ItemType type, const std::optional<QString> &text) {
            ItemCreation creation;
            creation.text = text;
            return services.createItem(context, revision, type, creation);
        };
        BaseItem *scene = make(ItemType::scene, std::nullopt);
        root->append(*scene);
        // The heading is appended before the paragraphs, which makes it child 0 of its scene.
        scene->append(*make(ItemType::intExt, heading));
        BaseItem *statement = nullptr;
        for (const SceneParagraph &paragraph : paragraphs) {
            if (paragraph.type == ItemType::scene) {
                scene = make(ItemType::scene, std::nullopt);
                root->append(*scene);
                scene->append(*make(ItemType::intExt, paragraph.text));
                // Without this reset, a speech at the start of the new scene would be added to the
                // last statement of the scene before it.
                statement = nullptr;
                continue;
            }
            BaseItem *item = make(paragraph.type, paragraph.text);
            if (!isSpeechPart(paragraph.type)) {
                statement = nullptr;
                scene->append(*item);
                continue;
            }
            // A cue starts a new statement even directly after another speech, and a dialogue
            // without a cue gets one too. For example, ANN, "Hi." and "four" give one statement
            // with two children, followed by a paragraph.
            if (!statement || paragraph.type == ItemType::persona) {
                statement = make(ItemType::statement, std::nullopt);
                scene->append(*statement);
            }
            statement->append(*item);
        }
    };
    return spec;
}

QString textOf(const BaseItem *item)
{
    if (!item)
        return QStringLiteral("null");
    // An item with an empty text gives an empty string; the kind is used only when there is no
    // text at all.
    if (const std::optional<QString> text = item->textString())
        return *text;
    return u'<' + caseName(item->type()) + u'>';
}

QString HoverDelegate::nameOf(const Canvas &canvas) const
{
    // Canvases are matched by address, so two canvases of the same item can have different names.
    for (const auto &[named, name] : names) {
        if (named == &canvas)
            return name;
    }
    return textOf(canvas.item());
}

EditorController &PointingFixture::open(const DocumentSpec &spec)
{
    // The counter gives each package of one test its own name, as some tests open more than one
    // document.
    session = packages.open(packages.makePackage(QStringLiteral("Doc%1.storvane").arg(++m_made), spec));
    if (!session)
        throw std::runtime_error("the package did not open");
    auto made = session->makeController(true);
    if (!made.ok())
        throw std::runtime_error(made.error().message().toStdString());
    m_controller = made.value();
    // Whatever setup() prints is caught and thrown away. The two calls belong together, since
    // googletest allows only one capture of stdout at a time.
    testing::internal::CaptureStdout();
    m_controller->setup();
    testing::internal::GetCapturedStdout();
    // The delegate is added after setup(), so it is not there for calls made during it.
    delegate = std::make_unique<HoverDelegate>(QStringLiteral("d"), log);
    m_controller->delegates().add(*delegate, true);
    m_controller->selecting().selectFirstEditable();
    // Reports of placing the caret are given time to arrive before the log is cleared, so tests
    // start with an empty log.
    packages.advance(10);
    log->clear();
    return *m_controller;
}

ObjectContext &PointingFixture::context() const
{
    return *session->packageManager().objectContext();
}

std::vector<BaseItem *> PointingFixture::textItems() const
{
    std::vector<BaseItem *> items;
    controller().rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
        if (item.hasText())
            items.push_back(&item);
    });
    return items;
}

BaseItem *PointingFixture::firstOf(ItemType type) const
{
    BaseItem *found = nullptr;
    controller().rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
        // The walk is not stopped at the first match, so the check for found keeps later items
        // from replacing it. The result is null when no item has the kind.
        if (!found && item.type() == type)
            found = &item;
    });
    return found;
}

PagePoint PointingFixture::pointAt(BaseItem &item, qsizetype offset) const
{
    const Proxy *proxy = controller().proxies().proxyFor(item);
    // The affinity is asked of the proxy, and without a proxy it is true.
    const bool affinity = proxy ? proxy->affinityFor(offset) : true;
    const std::optional<PageRect> rect = controller().selection().caretRect(item, offset, affinity);
    // A place without a caret rectangle throws, so a test never clicks on a made-up point.
    if (!rect)
        throw std::runtime_error("the place is not laid out");
    return rect->toPagePoint();
}

std::vector<CanvasPointer> PointingFixture::textCanvases(const BaseItem &item) const
{
    // The list is empty for an item that is not laid out, such as an omitted one, so callers that
    // use front() need a visible item.
    std::vector<CanvasPointer> canvases;
    for (const CanvasPointer &canvas : controller().canvases().canvasFor(item)) {
        if (canvas->isEditable())
            canvases.push_back(canvas);
    }
    return canvases;
}

Page &PointingFixture::extraPage()
{
    return *newPage(context(), &controller().revision());
}

CanvasPointer PointingFixture::addCanvas(Page &page, BaseItem &item, const QRectF &rect,
                                         std::vector<CanvasAttribute> attributes, bool text)
{
    Proxy *proxy = controller().proxies().proxyFor(item);
    if (!proxy)
        throw std::runtime_error("the item has no proxy");
    // Without a slice the canvas has no text, which is how the tests get canvases that resolve to
    // a whole item or a place beside it.
    std::optional<TextSlice> slice;
    if (text)
        slice = TextSlice(item.attributedString().value_or(AttributedString()), std::nullopt, Traits());
    auto canvas = std::make_shared<Canvas>(PageRect{&page, rect}, proxy->shared_from_this(), slice, std::nullopt,
                                           Canvas::Attributes(), attributes);
    // The canvas joins the controller's own container, so pointing finds it in the same way as
    // those made by the layout.
    controller().canvases().add(canvas);
    return canvas;
}

QString PointingFixture::selectionText() const
{
    const Selection &selection = controller().selection();
    // A hidden selection prints as "-", while a caret prints the same place twice, as in
    // "two@0..two@0".
    if (!selection.exists())
        return QStringLiteral("-");
    return QStringLiteral("%1@%2..%3@%4")
        .arg(textOf(selection.startItem()))
        .arg(selection.startOffset())
        .arg(textOf(selection.endItem()))
        .arg(selection.endOffset());
}

} // namespace PointingTestSupport
