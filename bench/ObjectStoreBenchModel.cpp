/*
 * Defines a small screenplay-like object model and fills contexts with a generated document of
 * adjustable size. The describe functions declare attributes and paired relations, and model()
 * gathers the entities into one shared model after registering the transformer that stores texts.
 * generate() works revision by revision, with a Builder that stamps each object and links items
 * into a tree; writeGeneratedStore() runs it on a store and saves the result. The remaining
 * functions find and read a revision in a loaded context, and read or reset the memory figures
 * Linux keeps for the process.
 */
#include "ObjectStoreBenchModel.h"

#include "Foundation/Uuid.h"
#include "ObjectStore/ObjectContext.h"
#include "ObjectStore/ValueTransformer.h"

#include <QDateTime>
#include <QFile>

#include <malloc.h>

namespace StoreBench {

// The last argument of toOne and toMany names the relation that points back, so each relation is
// declared on both sides and the names must agree: revision here, revisionables in Revision.
static void describeRevisionable(EntityBuilder &e)
{
    e.setAbstract();
    e.attribute("createdAt", AttributeType::Date);
    e.attribute("uniqueId", AttributeType::String).uuidForm();
    e.toOne("revision", "Revision", "revisionables");
}
STORVANE_DEFINE_ENTITY(Revisionable, "Revisionable", describeRevisionable)

static void describeRevision(EntityBuilder &e)
{
    e.attribute("version", AttributeType::Integer64).required().defaultValue(1);
    e.attribute("uniqId", AttributeType::String);
    e.attribute("label", AttributeType::String);
    e.attribute("revisionMode", AttributeType::Boolean).defaultValue(false);
    // The revisions form a chain; the newest is the one without a next, which lastRevision()
    // relies on.
    e.toOne("next", "Revision", "previous");
    e.toOne("previous", "Revision", "next");
    e.toMany("revisionables", "Revisionable", "revision");
}
STORVANE_DEFINE_ENTITY(Revision, "Revision", describeRevision)

static void describeBaseItem(EntityBuilder &e)
{
    e.setAbstract();
    e.attribute("sharedId", AttributeType::String).uuidForm();
    e.attribute("templateItem", AttributeType::String);
    // The attributes marked rarelySet are those that Builder::item leaves at their defaults.
    e.attribute("alignment", AttributeType::Integer64).defaultValue(0).rarelySet();
    e.attribute("spacing", AttributeType::Integer64).defaultValue(0).rarelySet();
    e.attribute("left", AttributeType::Double).defaultValue(0);
    e.attribute("right", AttributeType::Double).defaultValue(0);
    e.attribute("spaceBefore", AttributeType::Double).defaultValue(0);
    e.attribute("spaceAfter", AttributeType::Double).defaultValue(0).rarelySet();
    e.attribute("omitted", AttributeType::Boolean).defaultValue(false).rarelySet();
    e.toOne("parent", "BaseItem", "children");
    e.toMany("children", "BaseItem", "parent");
    // The order of siblings is kept as a linked list: firstChild leads to the first, and next from
    // each one to the one after it.
    e.toOne("firstChild", "BaseItem", "firstChildParent");
    e.toOne("firstChildParent", "BaseItem", "firstChild");
    e.toOne("next", "BaseItem", "previous");
    e.toOne("previous", "BaseItem", "next");
    e.toOne("text", "Text", "parent");
}
STORVANE_DEFINE_ENTITY(BaseItem, "BaseItem", describeBaseItem)

STORVANE_DEFINE_ENTITY(Root, "Root", nullptr)
STORVANE_DEFINE_ENTITY(Scene, "Scene", nullptr)
STORVANE_DEFINE_ENTITY(IntExt, "IntExt", nullptr)
STORVANE_DEFINE_ENTITY(General, "General", nullptr)
STORVANE_DEFINE_ENTITY(Statement, "Statement", nullptr)
STORVANE_DEFINE_ENTITY(Dialogue, "Dialogue", nullptr)
STORVANE_DEFINE_ENTITY(Parenthetical, "Parenthetical", nullptr)

static void describePersona(EntityBuilder &e)
{
    e.toOne("charakter", "Charakter", "personas");
}
STORVANE_DEFINE_ENTITY(Persona, "Persona", describePersona)

static void describeText(EntityBuilder &e)
{
    // The name must match the one model() registers.
    e.attribute("attributedString", AttributeType::Transformable).transformer(QStringLiteral("BenchTextTransformer"));
    e.attribute("added", AttributeType::Date);
    e.toOne("parent", "BaseItem", "text");
    e.toOne("next", "Text", "previous");
    e.toOne("previous", "Text", "next");
    e.toMany("deletions", "Deletion", "parent");
}
STORVANE_DEFINE_ENTITY(Text, "Text", describeText)

static void describeDeletion(EntityBuilder &e)
{
    e.attribute("isDeletion", AttributeType::Boolean).defaultValue(true);
    e.attribute("position", AttributeType::Integer64).defaultValue(0);
    e.attribute("revisionId", AttributeType::String);
    e.toOne("parent", "Text", "deletions");
}
STORVANE_DEFINE_ENTITY(Deletion, "Deletion", describeDeletion)

static void describePage(EntityBuilder &e)
{
    e.attribute("managedNumber", AttributeType::Integer64).defaultValue(0);
    e.attribute("label", AttributeType::String);
    e.attribute("managedSizeWidth", AttributeType::Float);
    e.attribute("managedSizeHeight", AttributeType::Float);
    e.toOne("next", "Page", "previous");
    e.toOne("previous", "Page", "next");
}
STORVANE_DEFINE_ENTITY(Page, "Page", describePage)

static void describeCharakter(EntityBuilder &e)
{
    e.attribute("name", AttributeType::String);
    e.attribute("order", AttributeType::Integer64).defaultValue(0);
    e.toMany("personas", "Persona", "charakter");
}
STORVANE_DEFINE_ENTITY(Charakter, "Charakter", describeCharakter)

std::shared_ptr<const ObjectModel> model()
{
    // Texts are stored through a transformer, as the document's attributed strings are.
    ValueTransformer transformer;
    // Encoding accepts any value, through its string form. Decoding refuses bytes that are not
    // valid UTF-8 rather than replacing them with substitute characters.
    transformer.encode = [](const QVariant &value) -> std::optional<QByteArray> { return value.toString().toUtf8(); };
    transformer.decode = [](const QByteArray &bytes) -> std::optional<QVariant> {
        if (!bytes.isValidUtf8())
            return std::nullopt;
        return QVariant(QString::fromUtf8(bytes));
    };
    // Registered on each call, whereas the model below is built once and then shared by the
    // contexts that use it.
    ValueTransformers::add(QStringLiteral("BenchTextTransformer"), transformer);
    static const auto shared = std::make_shared<const ObjectModel>(
        QStringLiteral("StoreBench"), 1,
        std::vector<const EntityDeclaration *>{
            &Revisionable::staticDeclaration(), &Revision::staticDeclaration(), &BaseItem::staticDeclaration(),
            &Root::staticDeclaration(), &Scene::staticDeclaration(), &IntExt::staticDeclaration(),
            &General::staticDeclaration(), &Statement::staticDeclaration(), &Dialogue::staticDeclaration(),
            &Parenthetical::staticDeclaration(), &Persona::staticDeclaration(), &Text::staticDeclaration(),
            &Deletion::staticDeclaration(), &Page::staticDeclaration(), &Charakter::staticDeclaration()});
    return shared;
}

namespace {

// Creates the objects of one revision. A new Builder for each revision starts the text count
// again, so the deletion marks fall on the same texts in each.
class Builder
{
public:
    Builder(ObjectContext &context, Revision *revision)
        : m_context(context)
        , m_revision(revision)
    {
    }

    // Inserts an object and gives it what each Revisionable of the document carries: its revision,
    // an id of its own and the Builder's one creation time.
    template<class T>
    T *revisioned()
    {
        T *object = m_context.insert<T>();
        object->setRevision(m_revision);
        object->setUniqueId(newUuidString());
        object->setCreatedAt(m_now);
        return object;
    }

    // Appends an item to the children of parent. The caller keeps last, the tail of that parent's
    // list, and must start it at null for each new parent; without a parent it stays untouched. A
    // null text makes no Text object, while an empty but non-null one would.
    template<class T>
    T *item(BaseItem *parent, BaseItem *&last, const QString &text)
    {
        T *object = revisioned<T>();
        object->setSharedId(newUuidString());
        // The way through Latin-1 gives each item a string of its own instead of sharing the
        // buffer of the entity's name.
        object->setTemplateItem(QString::fromLatin1(T::staticDeclaration().name().toLatin1()));
        object->setLeft(108);
        object->setRight(72);
        object->setSpaceBefore(12);
        if (parent) {
            object->setParent(parent);
            // Appending A, B and C makes A the first child, then sets A's next to B and B's next
            // to C.
            if (last)
                last->setNext(object);
            else
                parent->setFirstChild(object);
            last = object;
        }
        if (!text.isNull()) {
            Text *body = revisioned<Text>();
            body->setAttributedString(text);
            body->setAdded(m_now);
            object->setText(body);
            // Each seventh text gets a deletion mark, at its running number modulo 40: text 7 at
            // position 7, text 42 at position 2.
            if (++m_texts % 7 == 0) {
                Deletion *mark = revisioned<Deletion>();
                mark->setPosition(m_texts % 40);
                mark->setRevisionId(m_revision->uniqId());
                mark->setParent(body);
            }
        }
        return object;
    }

private:
    ObjectContext &m_context;
    Revision *m_revision;
    // Taken once per Builder, so the objects of a revision share one time.
    QDateTime m_now = QDateTime::currentDateTimeUtc();
    int m_texts = 0;
};

} // namespace

// Adds the revisions to the context without saving, and returns them oldest first. Each holds a
// full document of its own, with no objects shared between revisions.
std::vector<Revision *> generate(ObjectContext &context, const Shape &shape)
{
    std::vector<Revision *> revisions;
    for (int r = 0; r < shape.revisions; ++r) {
        Revision *revision = context.insert<Revision>();
        revision->setVersion(r + 1);
        // Must be set before the Builder makes texts, because deletion marks copy this id.
        revision->setUniqId(newUuidString());
        revision->setLabel(QStringLiteral("Revision %1").arg(r + 1));
        // Only previous is set; next on the older revision comes from the inverse relation.
        if (!revisions.empty())
            revision->setPrevious(revisions.back());
        revisions.push_back(revision);
        Builder build(context, revision);

        // Made before the scenes, whose cues point to them.
        std::vector<Charakter *> charakters;
        for (int c = 0; c < shape.charakters; ++c) {
            Charakter *charakter = build.revisioned<Charakter>();
            charakter->setName(QStringLiteral("CHARACTER %1").arg(c));
            charakter->setOrder(c);
            charakters.push_back(charakter);
        }
        Page *previousPage = nullptr;
        for (int p = 0; p < shape.pages; ++p) {
            Page *page = build.revisioned<Page>();
            page->setManagedNumber(p + 1);
            page->setLabel(QString::number(p + 1));
            page->setManagedSizeWidth(612);
            page->setManagedSizeHeight(792);
            if (previousPage)
                previousPage->setNext(page);
            previousPage = page;
        }
        // The root has no siblings, so this only fills the reference parameter and stays null.
        BaseItem *none = nullptr;
        Root *root = build.item<Root>(nullptr, none, QString());
        BaseItem *lastScene = nullptr;
        for (int s = 0; s < shape.scenesPerRevision; ++s) {
            Scene *scene = build.item<Scene>(root, lastScene, QString());
            BaseItem *last = nullptr;
            build.item<IntExt>(scene, last, QStringLiteral("INT. LOCATION NUMBER %1 - DAY").arg(s));
            // Each pass adds six items, five of them with text. With the scene and its heading
            // that makes 62 items and 51 texts per scene, plus about seven deletion marks, so some
            // 120 objects.
            for (int p = 0; p < 10; ++p) {
                build.item<General>(scene, last, QStringLiteral("Action line %1 of scene %2: somebody walks across the room and "
                                                                "looks out of the window.").arg(p).arg(s));
                build.item<General>(scene, last, QStringLiteral("A shorter line follows."));
                // The statement has no text of its own; it groups the cue and its lines, which
                // form a separate list with its own tail.
                Statement *statement = build.item<Statement>(scene, last, QString());
                BaseItem *lastLine = nullptr;
                Persona *cue = build.item<Persona>(statement, lastLine, QStringLiteral("CHARACTER %1").arg((s + p) % shape.charakters));
                // The same index as in the cue's text, so name and relation agree. With 30
                // charakters, pass 5 of scene 28 takes number 3. At least one charakter is needed,
                // or the modulo divides by zero.
                cue->setCharakter(charakters[std::size_t((s + p) % shape.charakters)]);
                build.item<Dialogue>(statement, lastLine, QStringLiteral("Something said in dialogue, a line of about sixty characters."));
                // Odd passes end in a parenthetical and even ones in a second dialogue line, five
                // of each per scene.
                if (p % 2)
                    build.item<Parenthetical>(statement, lastLine, QStringLiteral("(quietly)"));
                else
                    build.item<Dialogue>(statement, lastLine, QStringLiteral("And a second line."));
            }
        }
    }
    return revisions;
}

// Returns the context still open with the whole graph in it, so a caller can count or read without
// loading the store again. A failed open or save ends the process.
std::unique_ptr<ObjectContext> writeGeneratedStore(const QString &path, const Shape &shape)
{
    auto opened = ObjectContext::open(path, model());
    if (!opened)
        qFatal("StoreBench: %s", qPrintable(opened.error().message()));
    auto context = std::move(opened).value();
    context->setUndoManager(nullptr);
    generate(*context, shape);
    if (!context->save().ok())
        qFatal("StoreBench: the generated document could not be saved");
    return context;
}

Revision *lastRevision(ObjectContext &context)
{
    TypedFetchRequest<Revision> request = Revision::fetchRequest();
    request.setPredicate(Predicate(QStringLiteral("next == nil")));
    const std::vector<Revision *> found = context.fetch(request);
    // No revision at all, or a break in the chain that leaves two ends, stops the process here
    // instead of giving an arbitrary revision.
    if (found.size() != 1)
        qFatal("StoreBench: the revisions do not form one chain");
    return found.front();
}

// Fetches the objects of one revision across the kinds of Revisionable and reads an attribute of
// each. The sum of the id lengths gives the reading a result that callers can use.
std::size_t readRevision(ObjectContext &context, Revision *revision)
{
    TypedFetchRequest<Revisionable> request = Revisionable::fetchRequest();
    request.setPredicate(Predicate(QStringLiteral("revision == %@"), {revision}));
    std::size_t characters = 0;
    for (Revisionable *object : context.fetch(request))
        characters += std::size_t(object->uniqueId().size());
    return characters;
}

// The field must include its colon. For "VmHWM:" the line "VmHWM: 123456 kB" leaves "123456 kB"
// after the cut, and the part before the space gives 123456. Without the colon the number would
// not parse and the result would be 0, as it is for an unknown field or an unreadable file.
qint64 statusKilobytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').front().toLongLong();
    return 0;
}

void resetPeakMemory()
{
    // Free heap memory goes back to the system first, because the peak restarts from what is
    // resident at the moment of the reset.
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 sets the kernel's peak resident size back to the current one. If the file cannot
    // be opened, the old peak stays.
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace StoreBench
