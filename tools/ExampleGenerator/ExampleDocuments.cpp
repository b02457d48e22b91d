#include "ExampleDocuments.h"

#include "Shell/Document/LoadTimeRepairs.h"
#include "Shell/Document/NewDocumentFactory.h"

#include "Editor/DocumentSession.h"
#include "Editor/EditorAppearance.h"
#include "Editor/EditorController.h"
#include "Editor/EditorPages.h"
#include "Editor/PageDrawing.h"
#include "Layout/TraitsApplication.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/Page.h"
#include "Model/ContextFactories.h"
#include "Model/ItemFactory.h"
#include "Model/Persona.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "Services/Bundle.h"
#include "Services/Localization.h"
#include "Services/PrintInfo.h"
#include "Services/StringTable.h"

#include "Foundation/KeyedArchive.h"
#include "ObjectStore/ObjectContext.h"
#include "Text/AttributedString.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <memory>
#include <span>

namespace {

// What one paragraph of an example is. The texts are placeholder keys.
enum class Kind {
    chapter,    // a new act (a chapter of a book); the first one is the act the new document has
    scene,      // a new scene with its heading; the first one is the scene the new document has
    action,     // the action of a screenplay, the body text of a book
    speech,     // a cue of the character `cue`, an optional parenthetical, the dialogue `key`
    transition, // the "Transition" item of a screenplay
};

struct Paragraph
{
    Kind kind;
    const char *key;
    const char *cue = nullptr;
    const char *parenthetical = nullptr;
};

struct ExampleDefinition
{
    QString name;
    QString templateName;
    const char *titleKey;
    std::span<const Paragraph> script;
    std::span<const char *const> cast;
    std::span<const char *const> locations;
};

// A short scene on a harbour wall: two characters, a parenthetical, a transition, a second scene.
constexpr Paragraph smallScript[] = {
    {Kind::scene, "small_scene_1"},
    {Kind::action, "small_action_1"},
    {Kind::action, "small_action_2"},
    {Kind::speech, "small_line_1", "small_tomas"},
    {Kind::speech, "small_line_2", "small_mira", "small_parenthetical_1"},
    {Kind::speech, "small_line_3", "small_tomas"},
    {Kind::action, "small_action_3"},
    {Kind::speech, "small_line_4", "small_mira"},
    {Kind::action, "small_action_4"},
    {Kind::speech, "small_line_5", "small_tomas"},
    {Kind::speech, "small_line_6", "small_mira"},
    {Kind::action, "small_action_5"},
    {Kind::transition, "small_transition"},
    {Kind::scene, "small_scene_2"},
    {Kind::action, "small_action_6"},
    {Kind::speech, "small_line_7", "small_tomas"},
    {Kind::action, "small_action_7"},
};
constexpr const char *smallCast[] = {"small_mira", "small_tomas"};
constexpr const char *smallLocations[] = {"small_location_1", "small_location_2"};

// The opening of a novel: one chapter of two sections.
constexpr Paragraph bookScript[] = {
    {Kind::chapter, "book_chapter_1"},
    {Kind::scene, "book_section_1"},
    {Kind::action, "book_paragraph_1"},
    {Kind::action, "book_paragraph_2"},
    {Kind::action, "book_paragraph_3"},
    {Kind::action, "book_paragraph_4"},
    {Kind::action, "book_paragraph_5"},
    {Kind::scene, "book_section_2"},
    {Kind::action, "book_paragraph_6"},
    {Kind::action, "book_paragraph_7"},
};
constexpr const char *bookCast[] = {"book_else", "book_aksel"};
constexpr const char *bookLocations[] = {"book_location_1"};

const QList<ExampleDefinition> &definitions()
{
    static const QList<ExampleDefinition> all = {
        {QStringLiteral("Small Example"), QStringLiteral("Screenplay"), "small_title", smallScript, smallCast,
         smallLocations},
        {QStringLiteral("Book Example"), QStringLiteral("Novel"), "book_title", bookScript, bookCast, bookLocations},
    };
    return all;
}

// The title page's lines besides the title, shared by both examples.
constexpr const char *byKey = "by";
constexpr const char *authorKey = "author";

// The date on the title pages: fixed, so that a build makes the same examples every time.
const QDate titleDate(2026, 12, 1);

QString placeholder(const char *key)
{
    return QStringLiteral("#{%1}").arg(QLatin1String(key));
}

// The language variants: the suffix of the package's name and the locale it is made for.
struct Variant
{
    QString suffix;
    QLocale locale;
};

const QList<Variant> &variants()
{
    static const QList<Variant> all = {
        {QString(), QLocale(QLocale::English, QLocale::UnitedStates)},
        {QStringLiteral("FR"), QLocale(QLocale::French, QLocale::France)},
        {QStringLiteral("DE"), QLocale(QLocale::German, QLocale::Germany)},
    };
    return all;
}

// Replaces the whole text of the item, keeping the character style of its first character.
void setText(BaseItem &item, const QString &string)
{
    Text *text = item.text();
    const std::optional<AttributedString> old = text->attributedString();
    if (old && !old->isEmpty())
        text->replace(std::nullopt, AttributedString(string, old->attributesAt(0)), std::nullopt, std::nullopt);
    else
        text->replace(string, std::nullopt, std::nullopt, std::nullopt);
}

// Appends the paragraphs of an example below the skeleton the new-document factory made.
class ScriptWriter
{
public:
    ScriptWriter(ObjectContext &context, DocumentFactory &factory, const ExampleDefinition &definition)
        : m_context(context)
        , m_revision(factory.revision())
        , m_root(factory.root())
        , m_act(factory.act())
    {
        // The factory's first scene is the last child of the container it put it in.
        m_container = m_act ? m_act : static_cast<BaseItem *>(m_root);
        m_firstScene = m_container->lastChild();
        for (const char *key : definition.cast) {
            Charakter *charakter = newCharakter(m_context, m_revision);
            charakter->setName(placeholder(key));
            m_cast.insert(QLatin1String(key), charakter);
        }
        for (const char *key : definition.locations)
            newLocation(m_context, m_revision, placeholder(key), true, nullptr);
    }

    Result<void, Failure> add(const Paragraph &paragraph)
    {
        switch (paragraph.kind) {
        case Kind::chapter:
            return chapter(paragraph.key);
        case Kind::scene:
            scene(paragraph.key);
            return {};
        case Kind::action:
        case Kind::transition:
            if (!m_scene)
                return Failure(QStringLiteral("“%1” comes before the first scene").arg(QLatin1String(paragraph.key)));
            m_scene->append(*item(ItemType::general, placeholder(paragraph.key),
                                  paragraph.kind == Kind::transition ? std::optional<QString>(QStringLiteral("Transition"))
                                                                     : std::nullopt));
            return {};
        case Kind::speech:
            return speech(paragraph);
        }
        return {};
    }

    void finish()
    {
        m_root->forSelfAndEachDescendant([](BaseItem &each) { LayoutTraits::applyDefaultGeometry(each); });
    }

private:
    Result<void, Failure> chapter(const char *key)
    {
        if (!m_act)
            return Failure(QStringLiteral("“%1”: the template has no acts").arg(QLatin1String(key)));
        if (m_chapters++ > 0) {
            m_act = item(ItemType::act);
            m_root->append(*m_act);
            m_act->append(*item(ItemType::actInfo, QString()));
            m_container = m_act;
        }
        setText(*m_act->firstChild(), placeholder(key));
        return {};
    }

    void scene(const char *key)
    {
        if (m_firstScene && m_firstScene->type() == ItemType::scene && !m_scene) {
            m_scene = m_firstScene;
        } else {
            m_scene = item(ItemType::scene);
            m_container->append(*m_scene);
            m_scene->append(*item(ItemType::intExt, QString()));
        }
        // The heading's whole text is the placeholder: the words "INT." and "EXT." belong to the language.
        setText(*m_scene->firstChild(), placeholder(key));
    }

    Result<void, Failure> speech(const Paragraph &paragraph)
    {
        Charakter *charakter = m_cast.value(QLatin1String(paragraph.cue));
        if (!m_scene || !charakter)
            return Failure(QStringLiteral("“%1” has no scene or no character").arg(QLatin1String(paragraph.key)));
        BaseItem *statement = item(ItemType::statement);
        auto *persona = static_cast<Persona *>(item(ItemType::persona, placeholder(paragraph.cue)));
        persona->setCharakter(charakter);
        charakter->addToPersonas(persona);
        statement->append(*persona);
        if (paragraph.parenthetical)
            statement->append(*item(ItemType::parenthetical, placeholder(paragraph.parenthetical)));
        statement->append(*item(ItemType::dialog, placeholder(paragraph.key)));
        m_scene->append(*statement);
        return {};
    }

    BaseItem *item(ItemType type, const std::optional<QString> &text = std::nullopt,
                   const std::optional<QString> &templateItem = std::nullopt)
    {
        ItemCreation creation;
        creation.text = text;
        creation.templateItem = templateItem;
        return createItem(m_context, m_revision, type, creation);
    }

    ObjectContext &m_context;
    Revision *m_revision;
    Root *m_root;
    BaseItem *m_act;
    BaseItem *m_container;
    BaseItem *m_firstScene;
    BaseItem *m_scene = nullptr;
    int m_chapters = 0;
    QMap<QString, Charakter *> m_cast;
};

// The title page the factory made: its title and "by" lines become placeholders; the author is one
// already (TitleFacts), the date stays.
Result<void, Failure> fillTitlePage(Root &root, const ExampleDefinition &definition)
{
    BaseItem *page = root.firstChild();
    BaseItem *title = page && page->type() == ItemType::titlePage ? page->firstChild() : nullptr;
    BaseItem *by = title ? title->next() : nullptr;
    if (!by)
        return Failure(QStringLiteral("The template “%1” makes no title page").arg(definition.templateName));
    setText(*title, placeholder(definition.titleKey));
    setText(*by, placeholder(byKey));
    return {};
}

// The string table of the locale's language from the core framework's resources; none when the
// framework has no table for it (the English one then stays in use).
std::shared_ptr<const StringTable> stringTableFor(const QLocale &locale)
{
    const std::optional<Bundle> bundle = BundleHelper::coreFrameworkBundle();
    if (!bundle)
        return nullptr;
    const QString language = QLocale::languageToCode(locale.language());
    const std::optional<QString> path =
        bundle->pathForResource(QStringLiteral("Localizable.") + language, QStringLiteral("strings"));
    if (!path || language == QStringLiteral("en"))
        return nullptr;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    auto table = std::make_shared<StringTable>(StringTable::parse(QString::fromUtf8(file.readAll())).table);
    return table;
}

// The first page, its placeholders filled in the locale's words, as "assets/portrait.pdf" of the saved
// package. The session's store is changed for the drawing only and is never saved again.
Result<void, Failure> writePortrait(DocumentSession &session, const QString &packagePath, const QLocale &locale,
                                    const QString &title)
{
    std::shared_ptr<const StringTable> table = stringTableFor(locale);
    std::optional<ScopedStringTableOverride> strings;
    if (table)
        strings.emplace(table);
    auto made = session.makeController(true);
    if (!made.ok())
        return made.error();
    EditorController &controller = *made.value();
    ObjectContext &context = *session.packageManager().objectContext();
    LoadTimeRepairs::replaceTemplates(context, controller.revision(), controller.rootItem());
    LoadTimeRepairs::repairOlderVersionsOfDocument(context);
    controller.setup();
    Page *first = controller.pageQueries().page(0);
    if (!first)
        return Failure(QStringLiteral("The example has no first page"));
    PageDrawingSettings settings = controller.appearance().pageDrawingSettings();
    settings.intent = Intent::print;
    settings.today = [] { return titleDate; };
    PageDrawing drawing(controller.proxies(), controller.textRenderer(), controller.revision(), settings);

    const QString assets = QDir(packagePath).filePath(QStringLiteral("assets"));
    if (!QDir().mkpath(assets))
        return Failure(QStringLiteral("The folder “%1” cannot be made").arg(assets));
    QSaveFile file(QDir(assets).filePath(QStringLiteral("portrait.pdf")));
    if (!file.open(QIODevice::WriteOnly))
        return Failure(file.errorString());
    // One PDF page of the page's size; the paper is painted white first, as on the screen, so that the
    // tile shows a sheet of paper on any background.
    const QRectF paper(0, 0, first->managedSizeWidth(), first->managedSizeHeight());
    QPdfWriter writer(&file);
    writer.setResolution(72);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Storvane"));
    writer.setPageLayout(QPageLayout(QPageSize(paper.size(), QPageSize::Point, QString(), QPageSize::ExactMatch),
                                     QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
    QPainter painter;
    if (!painter.begin(&writer))
        return Failure(QStringLiteral("The portrait cannot be written"));
    painter.fillRect(paper, Qt::white);
    drawing.drawsSinglePage(painter, *first, paper);
    painter.end();
    if (!file.commit())
        return Failure(file.errorString());
    return {};
}

Result<void, Failure> build(const ExampleDefinition &definition, const Variant &variant, const QString &target)
{
    // A new document takes its paper from the shared print settings: the locale's usual paper.
    PackageManager::doPrintInfoInit(PrintInfo::defaultPrintInfo(variant.locale));
    DocumentSession::Options options;
    options.chosenTemplate = definition.templateName;
    auto opened = DocumentSession::openNew(std::move(options));
    if (!opened.ok())
        return opened.error();
    DocumentSession &session = *opened.value();
    PackageManager &package = session.packageManager();
    ObjectContext &context = *package.objectContext();
    package.metadata()->set(ArchiveValue(definition.templateName), PackageMetadata::templateKey);
    context.setUndoManager(nullptr);

    DocumentFactory factory(package);
    DocumentFactory::TitleFacts facts;
    facts.date = titleDate;
    facts.locale = variant.locale;
    facts.author = placeholder(authorKey);
    factory.createData(facts);
    if (auto filled = fillTitlePage(*factory.root(), definition); !filled.ok())
        return filled.error();
    ScriptWriter writer(context, factory, definition);
    for (const Paragraph &paragraph : definition.script)
        if (auto added = writer.add(paragraph); !added.ok())
            return added.error();
    writer.finish();
    if (auto valid = context.validate(); !valid.ok())
        return Failure(QStringLiteral("The example is not consistent: ") + valid.error().message());

    if (auto saved = package.saveNewDocToNewPath(target); !saved.ok())
        return Failure(saved.error().message());
    auto portrait = writePortrait(session, target, variant.locale, definition.name);
    (void)session.close();
    return portrait;
}

} // namespace

QList<ExamplePackage> examplePackages()
{
    QList<ExamplePackage> packages;
    for (const ExampleDefinition &definition : definitions())
        for (const Variant &variant : variants())
            packages.append({definition.name + variant.suffix, variant.locale});
    return packages;
}

QStringList examplePlaceholderKeys()
{
    QStringList keys = {QLatin1String(byKey), QLatin1String(authorKey)};
    const auto note = [&keys](const char *key) {
        if (key && !keys.contains(QLatin1String(key)))
            keys.append(QLatin1String(key));
    };
    for (const ExampleDefinition &definition : definitions()) {
        note(definition.titleKey);
        for (const Paragraph &paragraph : definition.script) {
            note(paragraph.key);
            note(paragraph.cue);
            note(paragraph.parenthetical);
        }
        for (const char *key : definition.cast)
            note(key);
        for (const char *key : definition.locations)
            note(key);
    }
    return keys;
}

Result<void, Failure> writeExamplePackage(const ExamplePackage &package, const QString &folder)
{
    for (const ExampleDefinition &definition : definitions()) {
        for (const Variant &variant : variants()) {
            if (definition.name + variant.suffix != package.name)
                continue;
            const QString target = QDir(folder).filePath(package.name + QStringLiteral(".storvane"));
            if (QFileInfo::exists(target) && !QDir(target).removeRecursively())
                return Failure(QStringLiteral("The earlier “%1” cannot be removed").arg(target));
            return build(definition, variant, target);
        }
    }
    return Failure(QStringLiteral("There is no example “%1”").arg(package.name));
}
