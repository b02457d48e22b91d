/*
 * Draws a random but repeatable script and delivers it either as a tree of document items or as
 * Fountain text. Generator makes the random choices and reports each piece to a ScriptSink;
 * TreeSink turns the calls into items, FountainSink into text blocks. Calls come in a fixed order:
 * title lines, then the cast of a screenplay, then scenes with their content, with an act opened
 * before its first scene. Both sinks lean on that order, as they keep the current container, scene
 * or title count between calls. A separate walk prints a finished tree as indented text, so that
 * two trees can be compared.
 */
#include "ScriptGenerator.h"

#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/DocumentServices.h"
#include "Model/Persona.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "Services/Localization.h"
#include "Templates/DocumentTemplate.h"
#include "Templates/Template.h"
#include "Templates/TemplateItem.h"

#include <QRandomGenerator>
#include <QStringList>

#include <optional>
#include <vector>

namespace {

const QStringList firstNames{QStringLiteral("Mary-Ann"), QStringLiteral("John"),  QStringLiteral("Ruth"),
                             QStringLiteral("Samuel"),   QStringLiteral("Ines"),  QStringLiteral("Walter"),
                             QStringLiteral("Kofi"),     QStringLiteral("Lena"),  QStringLiteral("Marek"),
                             QStringLiteral("Oona"),     QStringLiteral("Pavel"), QStringLiteral("Hedda")};
// name() pairs these with the first names without repeats only while this list's length shares no
// factor with the number of first names plus one, here 9 and 13.
const QStringList lastNames{QStringLiteral("Smith"), QStringLiteral("Okafor"), QStringLiteral("Lindqvist"),
                            QStringLiteral("Brandt"), QStringLiteral("Moreau"), QStringLiteral("Castillo"),
                            QStringLiteral("Novak"), QStringLiteral("Reyes"), QStringLiteral("Whitfield")};
// One place holds " - " itself, so in a heading the time of day follows the last " - ", not the
// first.
const QStringList places{QStringLiteral("KITCHEN"), QStringLiteral("PARKING GARAGE"), QStringLiteral("HARBOUR OFFICE"),
                         QStringLiteral("ROOFTOP"), QStringLiteral("TRAIN STATION"), QStringLiteral("MOTEL ROOM"),
                         QStringLiteral("FOREST ROAD"), QStringLiteral("POLICE STATION - INTERVIEW ROOM")};
const QStringList times{QStringLiteral("DAY"), QStringLiteral("NIGHT"), QStringLiteral("LATER"),
                        QStringLiteral("CONTINUOUS"), QStringLiteral("DAWN")};
const QStringList words{
    QStringLiteral("the"),     QStringLiteral("door"),   QStringLiteral("slowly"),  QStringLiteral("light"),
    QStringLiteral("she"),     QStringLiteral("window"), QStringLiteral("rain"),    QStringLiteral("turns"),
    QStringLiteral("he"),      QStringLiteral("waits"),  QStringLiteral("quiet"),   QStringLiteral("letter"),
    QStringLiteral("across"),  QStringLiteral("table"),  QStringLiteral("never"),   QStringLiteral("again"),
    QStringLiteral("and"),     QStringLiteral("a"),      QStringLiteral("phone"),   QStringLiteral("rings"),
    QStringLiteral("somewhere"), QStringLiteral("in"),   QStringLiteral("dark"),    QStringLiteral("of"),
};
const QStringList directions{QStringLiteral("(beat)"), QStringLiteral("(whispers)"), QStringLiteral("(to Ruth)"),
                             QStringLiteral("(laughing)")};
// Capitals ending in "TO:" are what Fountain reads as a transition, so FountainSink can write
// these without a forcing mark.
const QStringList transitions{QStringLiteral("CUT TO:"), QStringLiteral("DISSOLVE TO:"), QStringLiteral("SMASH CUT TO:")};

// One speech as the generator draws it: who speaks (an index into the cast), the cue, a parenthetical
// now and then, and one line of dialogue.
struct Speech
{
    int speaker = 0;
    QString cue;
    std::optional<QString> parenthetical;
    QString dialog;
};

// What the generator makes, in the order of the tree. One sink builds the tree, another writes the
// same script as Fountain text; both see the same calls for the same seed.
class ScriptSink
{
public:
    virtual ~ScriptSink() = default;
    virtual void title(const QString &text) = 0;      // a line of the title page
    virtual void cast(const QStringList &names) = 0;  // the characters of a screenplay, before any scene
    virtual void act(const QString &info) = 0;        // opens an act (a chapter in a book)
    virtual void scene(const QString &heading) = 0;   // opens a scene (a section in a book)
    // Also carries the body paragraphs of a book's section.
    virtual void action(const QString &text) = 0;
    virtual void transition(const QString &text) = 0;
    virtual void speech(const Speech &speech) = 0;
    virtual void dual(const Speech &left, const Speech &right) = 0;
};

// Draws the script: every random choice is made here, in one order, whatever the sink.
class Generator
{
public:
    // The options are copied, but the template and the sink are held by reference and must outlive
    // the generator.
    Generator(const Template &documentTemplate, const ScriptOptions &options, ScriptSink &sink)
        : m_options(options)
        , m_random(options.seed)
        , m_template(documentTemplate)
        , m_sink(sink)
    {
    }

    // Meant for one call per generator: a second would go on from the advanced random state and
    // append the cast again.
    int run()
    {
        // The order of these lines matters to FountainSink, which labels them by position as
        // title, credit and author.
        m_sink.title(QStringLiteral("THE LONG WAY HOME"));
        m_sink.title(QStringLiteral("written by"));
        m_sink.title(name(0));

        const bool book = m_template.isBook;
        if (!book)
            makeCast();
        const bool acts = m_template.hasAct();
        // One act for every 30 pages, at least one. There are never more acts than scenes, so no
        // act stays empty.
        const int actCount = acts ? std::max(1, m_options.pages / 30) : 1;
        // A scene of a screenplay and a section of a book fill about two pages.
        const int sceneCount = std::max(1, m_options.pages / 2);
        for (int scene = 0; scene < sceneCount; ++scene) {
            // Integer division spreads the scenes evenly, and an act opens where the quotient
            // changes. With 90 pages there are 3 acts and 45 scenes: scene 14 gives 14 * 3 / 45 =
            // 0 and scene 15 gives 1, so "ACT 2" opens before scene 15, counted from 0.
            if (acts && (scene == 0 || scene * actCount / sceneCount != (scene - 1) * actCount / sceneCount)) {
                const int number = scene * actCount / sceneCount + 1;
                m_sink.act((book ? QStringLiteral("Chapter %1") : QStringLiteral("ACT %1")).arg(number));
            }
            if (book)
                fillSection();
            else
                fillScene();
        }
        return sceneCount;
    }

private:
    // Gives a number from 0 to count - 1, so count must be positive. Each call advances the random
    // state, so adding, dropping or moving one changes the rest of the script for a given seed.
    int pick(int count) { return int(m_random.bounded(count)); }

    // Uses no random draw, so a cast depends on its size alone. Adding the quotient shifts the
    // last names on each round of first names: index 12 is "Mary-Ann" again, but with last name (1
    // + 12) % 9 = 4, "Moreau". All 12 * 9 = 108 pairs come up before one repeats, and from index
    // 108 a number keeps names apart, starting with "Mary-Ann Smith 2".
    static QString name(int index)
    {
        const QString first = firstNames.at(index % firstNames.size());
        const QString last = lastNames.at((index / firstNames.size() + index) % lastNames.size());
        const int generation = index / (firstNames.size() * lastNames.size());
        return generation ? QStringLiteral("%1 %2 %3").arg(first, last).arg(generation + 1)
                          : first + QLatin1Char(' ') + last;
    }

    QString sentence(int minWords, int maxWords)
    {
        // Both limits are included: 7 and 30 give 7 + pick(24), so 7 to 30 words. At least one
        // word is needed, as the first letter is capitalized below.
        const int count = minWords + pick(maxWords - minWords + 1);
        QStringList parts;
        for (int i = 0; i < count; ++i)
            parts << words.at(pick(int(words.size())));
        QString text = parts.join(QLatin1Char(' '));
        text[0] = text.at(0).toUpper();
        return text + QLatin1Char('.');
    }

    void makeCast()
    {
        for (int i = 0; i < m_options.castSize; ++i)
            m_cast << name(i);
        m_sink.cast(m_cast);
    }

    // The speaker must be a valid index into m_cast, so makeCast() has to run first. The cue keeps
    // the character's name in capitals, and one in eight gets a voice-over mark, so a cue may
    // differ from the bare name; the index is what ties a speech to its character.
    Speech speech(int speaker)
    {
        Speech drawn;
        drawn.speaker = speaker;
        drawn.cue = m_cast.at(speaker).toUpper();
        if (pick(8) == 0)
            drawn.cue += QStringLiteral(" (V.O.)");
        if (pick(4) == 0)
            drawn.parenthetical = directions.at(pick(int(directions.size())));
        drawn.dialog = sentence(7, 30);
        return drawn;
    }

    void fillScene()
    {
        // Drawn into a variable of its own because C++ leaves open which operand of + is evaluated
        // first; two draws in one expression could come out in either order.
        const QString prefixPlace = places.at(pick(int(places.size())));
        m_sink.scene(prefixPlace + QStringLiteral(" - ") + times.at(pick(int(times.size()))));
        // Two people talk; now and then a third joins.
        const int castCount = int(m_cast.size());
        // The first speaker comes from the first six of the cast, which gives a few characters
        // most of the talk.
        const int a = pick(std::min(castCount, 6));
        // The step from a is 1 to castCount - 1, so with two or more characters b is never a. With
        // 12 characters and a = 5, a draw of 8 gives (5 + 1 + 8) % 12 = 2.
        const int b = (a + 1 + pick(castCount - 1)) % castCount;
        const int blocks = 14 + pick(8);
        for (int block = 0; block < blocks; ++block) {
            // Of 20 rolls, 0 to 5 give action and 6 a dual dialogue where the template has one;
            // the others give a speech. Speeches alternate by block number, a on odd and b on even
            // blocks, and a roll of 7 on an even block lets anyone in the cast speak. A 6 that
            // cannot be a dual dialogue becomes an ordinary speech.
            const int roll = pick(20);
            if (roll < 6) {
                m_sink.action(sentence(15, 50));
            } else if (roll == 6 && castCount > 1 && m_template.findItemByNameOrExtends(QStringLiteral("DualStatement"))) {
                // The left speech is drawn before the call, since function arguments have no fixed
                // order of evaluation and the two speeches could otherwise swap their draws.
                const Speech left = speech(a);
                m_sink.dual(left, speech(b));
            } else {
                m_sink.speech(speech(block % 2 ? a : (roll == 7 ? pick(castCount) : b)));
            }
        }
        if (pick(3) == 0)
            m_sink.transition(transitions.at(pick(int(transitions.size()))));
    }

    // A short heading of 2 to 5 words, then 10 to 17 long paragraphs. It needs no cast, which is
    // why run() makes none for a book.
    void fillSection()
    {
        m_sink.scene(sentence(2, 5));
        const int paragraphs = 10 + pick(8);
        for (int i = 0; i < paragraphs; ++i)
            m_sink.action(sentence(38, 116));
    }

    ScriptOptions m_options;
    QRandomGenerator m_random;
    const Template &m_template;
    ScriptSink &m_sink;
    QStringList m_cast;
};

// Builds the tree through the document's services, every cue tied to its character.
class TreeSink final : public ScriptSink
{
public:
    // The container starts as the root, so in a template without acts the scenes hang directly
    // below it.
    TreeSink(ObjectContext &context, Revision *revision, BaseItem *root)
        : m_context(context)
        , m_revision(revision)
        , m_template(documentTemplate(context))
        , m_root(root)
        , m_container(root)
    {
    }

    int items() const { return m_items; }

    void title(const QString &text) override
    {
        // The title page is made on the first title line, and later lines join it.
        if (!m_titlePage) {
            m_titlePage = item(ItemType::titlePage);
            m_root->append(*m_titlePage);
        }
        m_titlePage->append(*item(ItemType::title, text));
    }

    void cast(const QStringList &names) override
    {
        for (const QString &name : names) {
            Charakter *charakter = newCharakter(m_context, m_revision);
            charakter->setName(name);
            // Kept in the order of the names, so that a speech's speaker index finds the same
            // character here as in the generator.
            m_cast.push_back(charakter);
        }
    }

    void act(const QString &info) override
    {
        // From here on new scenes go into this act, until the next one replaces it.
        m_container = item(ItemType::act);
        m_root->append(*m_container);
        m_container->append(*item(ItemType::actInfo, info));
    }

    void scene(const QString &heading) override
    {
        // Must come before any action, transition or speech: those append to m_scene, which is
        // null until the first scene.
        m_scene = item(ItemType::scene);
        m_container->append(*m_scene);
        m_scene->append(*item(ItemType::intExt, heading));
    }

    void action(const QString &text) override { m_scene->append(*item(ItemType::general, text)); }

    void transition(const QString &text) override
    {
        m_scene->append(*item(ItemType::general, text, QStringLiteral("Transition")));
    }

    void speech(const Speech &speech) override { m_scene->append(*statement(speech)); }

    void dual(const Speech &left, const Speech &right) override
    {
        BaseItem *dual = item(ItemType::dualStatement);
        dual->append(*statement(left));
        dual->append(*statement(right));
        m_scene->append(*dual);
    }

private:
    // Every item of the tree is made here, which keeps the count complete, containers included.
    // The item is not yet in the tree; the caller appends it.
    BaseItem *item(ItemType type, const std::optional<QString> &text = std::nullopt,
                   const std::optional<QString> &templateItem = std::nullopt)
    {
        ItemCreation creation;
        creation.text = text;
        // A template without the named item leaves the creation without one, so a transition
        // becomes a plain general paragraph.
        if (templateItem && m_template.findItemByNameOrExtends(*templateItem))
            creation.templateItem = templateItem;
        ++m_items;
        return requiredDocumentServices(m_context).createItem(m_context, m_revision, type, creation);
    }

    // Children go in as cue, optional parenthetical, dialogue, the same order in which
    // FountainSink writes them.
    BaseItem *statement(const Speech &speech)
    {
        BaseItem *statement = item(ItemType::statement);
        Charakter *charakter = m_cast.at(std::size_t(speech.speaker));
        // The cast is unchecked and relies on the services returning a Persona for this kind.
        auto *persona = static_cast<Persona *>(item(ItemType::persona, speech.cue));
        // The link is set from both ends, so the persona leads to its character and the character
        // lists the persona.
        persona->setCharakter(charakter);
        charakter->addToPersonas(persona);
        statement->append(*persona);
        if (speech.parenthetical)
            statement->append(*item(ItemType::parenthetical, *speech.parenthetical));
        statement->append(*item(ItemType::dialog, speech.dialog));
        return statement;
    }

    ObjectContext &m_context;
    Revision *m_revision;
    const Template &m_template;
    BaseItem *m_root;
    BaseItem *m_container;
    BaseItem *m_titlePage = nullptr;
    BaseItem *m_scene = nullptr;
    std::vector<Charakter *> m_cast;
    int m_items = 0;
};

// The prefix that the item factory puts before the text of a new heading of the template's heading
// item: the interior prefix in a script whose heading item asks for one, nothing otherwise.
QString newHeadingPrefix(const ObjectContext &context)
{
    if (bookBased(context))
        return QString();
    const QString headingKind = rawValue(ItemType::intExt);
    for (const std::shared_ptr<TemplateItem> &item : documentTemplate(context).items) {
        // The first item that extends the heading kind decides; later ones are not looked at.
        if (item->extends == headingKind)
            return item->hasIntExt ? loc(LocalizedString::WRITE_DOCUMENT_INTERIOR).toUpper() : QString();
    }
    return QString();
}

// Writes Fountain text: blocks apart by an empty line, the title page's lines together at the top. The
// generator's texts hold none of Fountain's markup characters, so they are written as they stand; a
// heading without a prefix is forced with ".".
class FountainSink final : public ScriptSink
{
public:
    explicit FountainSink(const ObjectContext &context)
        : m_headingPrefix(newHeadingPrefix(context))
    {
    }

    const QString &text() const { return m_text; }

    void title(const QString &text) override
    {
        static const QStringList keys{QStringLiteral("Title"), QStringLiteral("Credit"), QStringLiteral("Author")};
        // A fourth or later line would fall outside the list and be labelled "Notes". These lines
        // bypass block(), because an empty line ends a Fountain title page.
        m_text += keys.value(m_titles++, QStringLiteral("Notes")) + QStringLiteral(": ") + text + QLatin1Char('\n');
    }

    void cast(const QStringList &) override {} // a character is named by its cues

    void act(const QString &info) override { block(QStringLiteral("# ") + info); }

    void scene(const QString &heading) override
    {
        // Nothing is put between prefix and heading, so any space has to be part of the prefix.
        block((m_headingPrefix.isEmpty() ? QStringLiteral(".") : m_headingPrefix) + heading);
    }

    void action(const QString &text) override { block(text); }
    void transition(const QString &text) override { block(text); }
    void speech(const Speech &speech) override { block(lines(speech, false)); }

    // Fountain pairs two speeches by a "^" after the second cue, so only the right one gets it.
    void dual(const Speech &left, const Speech &right) override
    {
        block(lines(left, false));
        block(lines(right, true));
    }

private:
    static QString lines(const Speech &speech, bool besidePrevious)
    {
        QString text = speech.cue + (besidePrevious ? QStringLiteral(" ^\n") : QStringLiteral("\n"));
        if (speech.parenthetical)
            text += *speech.parenthetical + QLatin1Char('\n');
        return text + speech.dialog;
    }

    // Each block ends its own line, and the extra line break before it makes the empty line. No
    // break is added to an empty text, so the result never starts with a blank line.
    void block(const QString &lines)
    {
        if (!m_text.isEmpty())
            m_text += QLatin1Char('\n');
        m_text += lines + QLatin1Char('\n');
    }

    QString m_headingPrefix;
    QString m_text;
    int m_titles = 0;
};

// Walks depth first, each item before its children, with two spaces for each level; the root
// itself is not printed. An item without a text object gets no colon, while one whose text has no
// string gets a colon and nothing after it.
void describe(const BaseItem &parent, int depth, QString &out)
{
    for (const BaseItem *child = parent.firstChild(); child; child = child->next()) {
        out += QString(depth * 2, QLatin1Char(' ')) + caseName(child->type());
        if (!child->templateItem().isEmpty())
            out += QStringLiteral(" [") + child->templateItem() + QLatin1Char(']');
        if (child->text())
            out += QStringLiteral(": ") + child->text()->string().value_or(QString());
        out += QLatin1Char('\n');
        describe(*child, depth + 1, out);
    }
}

} // namespace

GeneratedScript generateScript(ObjectContext &context, Revision *revision, BaseItem *root, const ScriptOptions &options)
{
    TreeSink tree(context, revision, root);
    GeneratedScript made;
    // The run must finish before items() is read, as the count grows while the tree is built.
    made.scenes = Generator(documentTemplate(context), options, tree).run();
    made.items = tree.items();
    return made;
}

// Uses the context's own template, as generateScript does, because the template steers which
// branches draw random numbers; another template could change the script even with the same seed.
QString generateFountainScript(const ObjectContext &context, const ScriptOptions &options)
{
    FountainSink fountain(context);
    Generator(documentTemplate(context), options, fountain).run();
    return fountain.text();
}

QString describeScript(const BaseItem &root)
{
    QString text;
    describe(root, 0, text);
    return text;
}
