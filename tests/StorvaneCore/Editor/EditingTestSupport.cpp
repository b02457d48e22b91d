/*
 * Turns nested Paragraph values into real documents for the editing tests and turns the resulting
 * state back into short strings. openScript() hands build() to the document spec as its edit step,
 * so the same tree is built below the root of each revision it is given. Tests then pick items
 * with nth(), place the selection with caretAt() or selectRange(), and compare what caret() and
 * script() print. The helpers that change text or selection end with settle(), so a test can check
 * state straight after them.
 */
#include "EditingTestSupport.h"

#include "Foundation/UndoManager.h"
#include "Model/BaseItem.h"
#include "Model/DocumentServices.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "Selection/Selection.h"
#include "StorvaneCore/support/TestDocument.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace EditingTestSupport {

namespace {

// Appends each item to its parent before building its children, so list order becomes document
// order at every depth. An empty children list ends the recursion.
void build(ObjectContext &context, Revision *revision, BaseItem *parent, const std::vector<Paragraph> &paragraphs)
{
    for (const Paragraph &paragraph : paragraphs) {
        ItemCreation creation;
        creation.text = paragraph.text;
        BaseItem *item = requiredDocumentServices(context).createItem(context, revision, paragraph.type, creation);
        TestDocument::append(parent, item);
        build(context, revision, item, paragraph.children);
    }
}

} // namespace

std::vector<Paragraph> kitchenScene()
{
    return {Paragraph{ItemType::scene, std::nullopt,
                      {
                          {ItemType::intExt, QStringLiteral("INT. KITCHEN - DAY")},
                          {ItemType::general, QStringLiteral("First paragraph.")},
                          {ItemType::general, QStringLiteral("Second one here.")},
                          {ItemType::statement, std::nullopt,
                           {{ItemType::persona, QStringLiteral("ANNA")},
                            {ItemType::dialog, QStringLiteral("Hello there.")}}},
                      }}};
}

std::vector<Paragraph> bookSection()
{
    return {Paragraph{ItemType::scene, std::nullopt,
                      {
                          {ItemType::intExt, QStringLiteral("Part one")},
                          {ItemType::general, QStringLiteral("First paragraph.")},
                          {ItemType::general, QStringLiteral("Second one here.")},
                      }}};
}

std::vector<Paragraph> generals(std::initializer_list<const char *> texts)
{
    // The scene itself has no text. An empty list of texts still yields one scene, just without
    // children.
    Paragraph scene{ItemType::scene, std::nullopt, {}};
    for (const char *text : texts)
        scene.children.push_back({ItemType::general, QString::fromUtf8(text)});
    return {scene};
}

EditorController &EditingFixture::openScript(const std::vector<Paragraph> &paragraphs, const QString &templateName,
                                             ArchiveMap metadata, int furtherRevisions)
{
    DocumentSpec spec;
    spec.templateName = templateName;
    spec.script = std::nullopt;
    spec.metadata = std::move(metadata);
    // The paragraphs are captured by value, so the stored function keeps its own copy and doesn't
    // depend on the caller's vector.
    spec.edit = [paragraphs, furtherRevisions](ObjectContext &context, const std::vector<Revision *> &revisions) {
        // The copies were made of the empty first revision: each gets the same script.
        for (Revision *revision : revisions)
            build(context, revision, revision->root(), paragraphs);
        (void)furtherRevisions;
    };
    spec.furtherRevisions = furtherRevisions;
    return open(spec);
}

BaseItem &EditingFixture::nth(EditorController &controller, ItemType type, int n)
{
    int seen = 0;
    // The type is tested first, so seen counts matching items only and n starts at 0. In
    // kitchenScene(), general with n = 1 passes over "First paragraph." (seen 0) and takes "Second
    // one here." (seen 1).
    BaseItem *found = findItem(controller, [&](BaseItem &item) { return item.type() == type && seen++ == n; });
    if (!found)
        throw std::runtime_error("no such item in the script");
    return *found;
}

QString EditingFixture::textOf(const BaseItem &item)
{
    return item.textString().value_or(QStringLiteral("<none>"));
}

void EditingFixture::setText(BaseItem &item, const QString &string)
{
    // Registration is off only around the replacement, and settle() runs once it is on again. The
    // item must already have a text object, because text() is dereferenced unchecked.
    context().undoManager()->disableUndoRegistration();
    item.text()->replace(string, std::nullopt, std::nullopt, std::nullopt);
    context().undoManager()->enableUndoRegistration();
    settle();
}

void EditingFixture::caretAt(EditorController &controller, BaseItem &item, qsizetype offset)
{
    // Start and end are the same position, which makes the selection an empty one.
    controller.selection().set(item, offset, item, offset);
    settle();
}

void EditingFixture::selectRange(EditorController &controller, BaseItem &a, qsizetype ao, BaseItem &b, qsizetype bo)
{
    controller.selection().set(a, ao, b, bo);
    settle();
}

QString EditingFixture::caret(const EditorController &controller)
{
    const Selection &selection = controller.selection();
    if (!selection.exists())
        return QStringLiteral("-");
    // The end item's text is printed only when it differs from the start item. Offsets 3 to 5 in
    // one paragraph give "First paragraph.|3-5"; a range into the next gives "First
    // paragraph.|3-Second one here.|2".
    const QString end = selection.endItem() == selection.startItem()
        ? QString::number(selection.endOffset())
        : textOf(*selection.endItem()) + u'|' + QString::number(selection.endOffset());
    return textOf(*selection.startItem()) + u'|' + QString::number(selection.startOffset()) + u'-' + end;
}

QString EditingFixture::script(const EditorController &controller)
{
    QString lines;
    // The walk includes the root, so its kind is the first line. An item without a text object
    // prints its kind alone.
    controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
        lines += caseName(item.type());
        if (item.text())
            lines += u' ' + textOf(item);
        lines += u'\n';
    });
    return lines;
}

} // namespace EditingTestSupport
