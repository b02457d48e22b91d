/*
 * Checks the path of a copied item tree: a SerializedItem is archived to bytes, read back by
 * unarchived, and turned into model items by createItem. Reading checks the bytes and refuses
 * malformed content with a message. Rebuilding writes pictures through a callback, settles
 * revision marks against the target document and repairs shapes a script does not allow. The
 * fixture stands in for the picture store and records what is written, while the malformed cases
 * are assembled by hand from archive maps.
 */
#include "StorvaneCore/support/TestDocument.h"
#include "StorvaneCore/support/TreeNotation.h"
#include "support/QtPrinters.h"
#include "support/ResultMessages.h"

#include "Tree/SerializedItem.h"

#include "Foundation/KeyedArchive.h"
#include "Model/BaseItem.h"
#include "Model/Image.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/AttributedTextTransformer.h"
#include "Services/ImageAdapter.h"

#include <gtest/gtest.h>

namespace {

const QString revisionMark = QStringLiteral("Revision");

// Without a revision the attribute is left out altogether and not stored as an empty string, so
// tests can tell an unmarked text by the missing key.
AttributedString marked(const QString &text, const std::optional<QString> &revision = std::nullopt)
{
    TextAttributes attributes;
    if (revision)
        attributes.custom.insert(revisionMark, *revision);
    return AttributedString(text, attributes);
}

QImage picture(int width, int height, QColor color = Qt::red)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so it must be filled before its colours can be
    // compared.
    image.fill(color);
    return image;
}

SerializedItem node(const QString &type, std::vector<SerializedItem> items = {},
                    std::optional<AttributedString> text = std::nullopt, std::optional<QImage> image = std::nullopt)
{
    return SerializedItem(type, std::move(items), std::move(text), std::move(image));
}

// A scene of a heading, a general and a speech, and an image item.
SerializedItem sceneTree()
{
    return node(QStringLiteral("Scene"),
                {node(QStringLiteral("IntExt"), {}, marked(QStringLiteral("INT. HALL - DAY"))),
                 node(QStringLiteral("General"), {}, marked(QStringLiteral("She waits."))),
                 node(QStringLiteral("Statement"), {node(QStringLiteral("Persona"), {}, marked(QStringLiteral("ANN"))),
                                                    node(QStringLiteral("Dialogue"), {}, marked(QStringLiteral("Hi.")))}),
                 node(QStringLiteral("Image"), {}, std::nullopt, picture(3, 2))});
}

class SerializedItemTest : public ::testing::Test
{
public:
    TestDocument document;
    QStringList written;
    // How many of the coming writes are refused; each refusal uses one up, after which writing
    // works again.
    int failingWrites = 0;

    // The returned function holds a pointer to the fixture, so it must not outlive the test.
    PastedImageWriter writer()
    {
        return [this](const QImage &image) -> Result<QString, Failure> {
            if (failingWrites > 0) {
                --failingWrites;
                return Failure(QStringLiteral("disk full"));
            }
            // The number is taken before the name is appended, so the first file is file0.png. A
            // refused write returns earlier and uses up no number.
            written.append(QStringLiteral("file%1.png").arg(written.size()));
            images.append(image);
            return written.back();
        };
    }
    QList<QImage> images;

    // Without a revision id, marks foreign to the document are dropped; with one, they are
    // replaced by it.
    RebuiltItems rebuild(const SerializedItem &tree, const std::optional<QString> &revisionId = std::nullopt)
    {
        return createItem(tree, *document.revision(), document.context(), writer(), revisionId);
    }
};

TEST_F(SerializedItemTest, countIsTheNodesOfTheSubtree)
{
    const SerializedItem tree = node(QStringLiteral("Scene"),
                                     {node(QStringLiteral("General")),
                                      node(QStringLiteral("Statement"), {node(QStringLiteral("Persona"))})});
    // The node itself counts too: the scene, the general, the statement and the persona inside it
    // make four.
    EXPECT_EQ(tree.count(), 4);
    EXPECT_EQ(node(QStringLiteral("General")).count(), 1);
}

TEST_F(SerializedItemTest, archiveAndRebuildKeepShapeTextsMarksAndPictures)
{
    SerializedItem tree = sceneTree();
    // The mark names the document's own revision, which is why it is still on the text after the
    // rebuild; an unknown id would be dropped.
    const QString known = document.revision()->uniqId();
    tree.items[1].attributedString = marked(QStringLiteral("She waits."), known);
    Result<SerializedItem, Failure> read = SerializedItem::unarchived(tree.archived());
    ASSERT_TRUE(read.ok()) << qPrintable(read.error().message());
    // The scene, its heading, the general, the statement with its two paragraphs, and the image
    // make seven.
    EXPECT_EQ(read.value().count(), 7);

    const RebuiltItems rebuilt = rebuild(read.value());
    ASSERT_NE(rebuilt.item, nullptr);
    EXPECT_TRUE(rebuilt.problems.isEmpty());
    BaseItem *scene = rebuilt.item;
    EXPECT_EQ(scene->parent(), nullptr);
    // createItem hands back a detached subtree, so placing it is up to the caller. Only then can
    // the root describe and validate it.
    TestDocument::append(document.root(), scene);
    EXPECT_EQ(TreeNotation::describeChildren(*document.root()), QStringLiteral("S(H:HALL_-_DAY G:She_waits. St(P:ANN D:Hi.) Img)"));
    BaseItem *general = scene->childAt(1).value();
    EXPECT_EQ(general->textString(), QStringLiteral("She waits."));
    EXPECT_EQ(scene->firstChild()->textString(), QStringLiteral("INT. HALL - DAY"));
    EXPECT_EQ(general->text()->next(), nullptr); // no alternative beside the pasted text
    EXPECT_EQ(general->attributedString()->attributesAt(0).custom.value(revisionMark), known);
    // Linked in order, the first through firstChildParent.
    EXPECT_EQ(scene->firstChild()->firstChildParent(), scene);
    EXPECT_EQ(general->previous(), scene->firstChild());
    auto *image = dynamic_cast<Image *>(scene->lastChild());
    ASSERT_NE(image, nullptr);
    // The url is the name returned by the writer, not something carried in the archive.
    EXPECT_EQ(image->url(), QStringLiteral("file0.png"));
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images.front().size(), QSize(3, 2));
    EXPECT_EQ(images.front().pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(failureMessage(document.root()->validate()), QString());
}

TEST_F(SerializedItemTest, eachPastedPictureGetsANewFile)
{
    const SerializedItem tree = sceneTree();
    rebuild(tree);
    rebuild(tree);
    // The same tree rebuilt twice writes its picture twice, so two pasted copies do not share one
    // file.
    EXPECT_EQ(written, (QStringList{QStringLiteral("file0.png"), QStringLiteral("file1.png")}));
}

TEST_F(SerializedItemTest, aPictureThatCannotBeWrittenLeavesNoUrlAndIsReported)
{
    failingWrites = 1;
    const RebuiltItems rebuilt = rebuild(sceneTree());
    auto *image = dynamic_cast<Image *>(rebuilt.item->lastChild());
    ASSERT_NE(image, nullptr);
    // A failed write costs only the picture: the image item is still made, with no url, and the
    // writer's message ends up in problems.
    EXPECT_TRUE(image->url().isEmpty());
    ASSERT_EQ(rebuilt.problems.size(), 1);
    EXPECT_TRUE(rebuilt.problems.front().contains(QStringLiteral("disk full")));
}

TEST_F(SerializedItemTest, foreignRevisionMarksAreDroppedOrRetagged)
{
    // "other-doc" is no revision of this document. The tree is not changed by a rebuild, so the
    // same one serves for both outcomes.
    const SerializedItem tree = node(QStringLiteral("General"), {}, marked(QStringLiteral("abc"), QStringLiteral("other-doc")));
    const RebuiltItems plain = rebuild(tree);
    EXPECT_FALSE(plain.item->attributedString()->attributesAt(0).custom.contains(revisionMark));
    const RebuiltItems revised = rebuild(tree, QStringLiteral("current"));
    EXPECT_EQ(revised.item->attributedString()->attributesAt(0).custom.value(revisionMark), QStringLiteral("current"));
}

TEST_F(SerializedItemTest, customAttributesOtherThanTheRevisionMarkAreDropped)
{
    TextAttributes attributes;
    attributes.custom.insert(QStringLiteral("Evil"), QStringLiteral("x"));
    attributes.custom.insert(revisionMark, document.revision()->uniqId());
    const SerializedItem tree = node(QStringLiteral("General"), {}, AttributedString(QStringLiteral("abc"), attributes));
    Result<SerializedItem, Failure> read = SerializedItem::unarchived(tree.archived());
    ASSERT_TRUE(read.ok());
    // Looks at the tree as read, before any rebuild: the extra attribute is already gone after the
    // trip through the archive, whereas foreign revision ids are dealt with later, in createItem.
    const TextAttributes kept = read.value().attributedString->attributesAt(0);
    EXPECT_FALSE(kept.custom.contains(QStringLiteral("Evil")));
    EXPECT_EQ(kept.custom.value(revisionMark), document.revision()->uniqId());
}

TEST_F(SerializedItemTest, aRebuiltTreeIsRepaired)
{
    // A statement holding a scene is no shape a script allows.
    const SerializedItem tree = node(QStringLiteral("Root"), {node(QStringLiteral("Statement"),
        {node(QStringLiteral("Persona"), {}, marked(QStringLiteral("ANN"))),
         node(QStringLiteral("Scene"), {node(QStringLiteral("General"), {}, marked(QStringLiteral("x")))})})});
    const RebuiltItems rebuilt = rebuild(tree);
    EXPECT_EQ(failureMessage(rebuilt.item->validate()), QString());
    const QString shape = TreeNotation::describeChildren(*rebuilt.item);
    // Only the faulty nesting is ruled out here, a scene right behind the cue inside the
    // statement. Which valid shape the repair chooses is left open.
    EXPECT_FALSE(shape.contains(QStringLiteral("St(P:ANN S("))) << qPrintable(shape);
}

// --- Malformed clipboard contents

ArchiveMap envelope(const ArchiveValue &root, qint64 version = 1, const QString &format = QStringLiteral("StorvaneItemTree"))
{
    ArchiveMap map;
    map.insert(QStringLiteral("format"), format);
    map.insert(QStringLiteral("version"), version);
    map.insert(QStringLiteral("root"), root);
    return map;
}

// Builds a node as a bare map, which allows contents a SerializedItem cannot express, such as a
// number for the type. An absent text or image is an empty ArchiveValue under its key.
ArchiveMap rawNode(const QString &type, const ArchiveList &items = {}, const ArchiveValue &image = ArchiveValue())
{
    ArchiveMap map;
    map.insert(QStringLiteral("type"), type);
    map.insert(QStringLiteral("attributedString"), ArchiveValue());
    map.insert(QStringLiteral("items"), items);
    map.insert(QStringLiteral("image"), image);
    return map;
}

ArchiveMap nested(int depth)
{
    ArchiveMap inner = rawNode(QStringLiteral("Scene"));
    // Built from the inside out. The innermost scene is level one already, so the loop wraps it
    // depth - 1 times, and nested(3) is three scenes deep.
    for (int level = 1; level < depth; ++level)
        inner = rawNode(QStringLiteral("Scene"), ArchiveList{inner});
    return inner;
}

struct MalformedCase
{
    const char *name;
    // A function and not the bytes themselves, so the large archives are encoded when their test
    // runs and not while the table is being set up.
    std::function<QByteArray()> bytes;
};

void PrintTo(const MalformedCase &c, std::ostream *stream)
{
    *stream << c.name;
}

class MalformedClipboard : public SerializedItemTest, public ::testing::WithParamInterface<MalformedCase>
{
};

TEST_P(MalformedClipboard, isRefusedWithAMessage)
{
    Result<SerializedItem, Failure> read = SerializedItem::unarchived(GetParam().bytes());
    ASSERT_FALSE(read.ok());
    EXPECT_FALSE(read.error().message().isEmpty());
}

// The first three rows are no complete archive at all. The others encode properly and break one
// thing in an envelope around a node, so a refusal points at that one check.
INSTANTIATE_TEST_SUITE_P(
    Table, MalformedClipboard,
    ::testing::Values(
        MalformedCase{"empty", [] { return QByteArray(); }},
        MalformedCase{"notAnArchive", [] { return QByteArray("plain text, not ours"); }},
        MalformedCase{"truncated", [] { QByteArray bytes = sceneTree().archived(); return bytes.left(bytes.size() / 2); }},
        MalformedCase{"wrongVersion", [] { return KeyedArchive::encode(envelope(rawNode(QStringLiteral("General")), 2)); }},
        MalformedCase{"otherFormat", [] {
            return KeyedArchive::encode(envelope(rawNode(QStringLiteral("General")), 1, QStringLiteral("Other")));
        }},
        MalformedCase{"unknownType", [] { return KeyedArchive::encode(envelope(rawNode(QStringLiteral("Bogus")))); }},
        MalformedCase{"layoutKindRawValue", [] { return KeyedArchive::encode(envelope(rawNode(QStringLiteral("wtf1")))); }},
        MalformedCase{"rawValueOfTheCharacterList", [] {
            return KeyedArchive::encode(envelope(rawNode(QStringLiteral("asdasd"))));
        }},
        MalformedCase{"typeIsNoText", [] {
            ArchiveMap bad = rawNode(QStringLiteral("General"));
            // Overwrites the good type with a number, so the check on the kind of value is hit
            // before any look-up of the name.
            bad.insert(QStringLiteral("type"), ArchiveValue(qint64(7)));
            return KeyedArchive::encode(envelope(bad));
        }},
        MalformedCase{"itemsIsNoList", [] {
            ArchiveMap bad = rawNode(QStringLiteral("General"));
            bad.insert(QStringLiteral("items"), QStringLiteral("x"));
            return KeyedArchive::encode(envelope(bad));
        }},
        MalformedCase{"damagedText", [] {
            ArchiveMap bad = rawNode(QStringLiteral("General"));
            // The value is of a byte type but cannot be decoded as text. The second escape ends
            // before the g, which is no hex digit; a word starting with a to f would be drawn into
            // it.
            bad.insert(QStringLiteral("attributedString"), QByteArray("\x01\x02garbage"));
            return KeyedArchive::encode(envelope(bad));
        }},
        MalformedCase{"deepNesting", [] { return KeyedArchive::encode(envelope(nested(200))); }},
        MalformedCase{"tooManyNodes", [] {
            // One child, shared by every place in the list: the archive holds it 200,001 times all the same.
            const ArchiveValue child(rawNode(QStringLiteral("General")));
            const ArchiveList children(200'001, child);
            // With the scene around them this makes 200,002 nodes at a depth of only two, so the
            // nesting limit plays no part.
            return KeyedArchive::encode(envelope(rawNode(QStringLiteral("Scene"), children)));
        }},
        MalformedCase{"hugeImage", [] {
            // Only one pixel high, so the picture has few pixels in all and must be refused for
            // its width.
            const QByteArray png = *ImageAdapter::pngData(picture(20'001, 1));
            return KeyedArchive::encode(envelope(rawNode(QStringLiteral("Image"), {}, png)));
        }},
        MalformedCase{"imageThatIsNoPicture", [] {
            return KeyedArchive::encode(envelope(rawNode(QStringLiteral("Image"), {}, QByteArray("not a png"))));
        }},
        MalformedCase{"imageOnANodeThatIsNoImage", [] {
            // The picture is small and valid; what is wrong is that a General node carries it.
            const QByteArray png = *ImageAdapter::pngData(picture(2, 2));
            return KeyedArchive::encode(envelope(rawNode(QStringLiteral("General"), {}, png)));
        }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SerializedItemTest, nestingWithinTheLimitIsRead)
{
    // The counterpart to deepNesting: the same helper and envelope are accepted at 60 levels and
    // refused at 200, so it is the depth that matters there. The exact limit is not fixed by these
    // tests.
    Result<SerializedItem, Failure> read = SerializedItem::unarchived(KeyedArchive::encode(envelope(nested(60))));
    ASSERT_TRUE(read.ok()) << qPrintable(read.error().message());
    EXPECT_EQ(read.value().count(), 60);
}

} // namespace
