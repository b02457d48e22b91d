#include "ScriptGenerator.h"

#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/DocumentServices.h"
#include "Model/Persona.h"
#include "ObjectStore/ObjectContext.h"
#include "Templates/DocumentTemplate.h"
#include "Templates/Template.h"
#include "Templates/TemplateItem.h"

#include <QRandomGenerator>
#include <QStringList>

#include <vector>

namespace {

const QStringList firstNames{QStringLiteral("Mary-Ann"), QStringLiteral("John"),  QStringLiteral("Ruth"),
                             QStringLiteral("Samuel"),   QStringLiteral("Ines"),  QStringLiteral("Walter"),
                             QStringLiteral("Kofi"),     QStringLiteral("Lena"),  QStringLiteral("Marek"),
                             QStringLiteral("Oona"),     QStringLiteral("Pavel"), QStringLiteral("Hedda")};
const QStringList lastNames{QStringLiteral("Smith"), QStringLiteral("Okafor"), QStringLiteral("Lindqvist"),
                            QStringLiteral("Brandt"), QStringLiteral("Moreau"), QStringLiteral("Castillo"),
                            QStringLiteral("Novak"), QStringLiteral("Reyes"), QStringLiteral("Whitfield")};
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
const QStringList transitions{QStringLiteral("CUT TO:"), QStringLiteral("DISSOLVE TO:"), QStringLiteral("SMASH CUT TO:")};

class Generator
{
public:
    Generator(ObjectContext &context, Revision *revision, const ScriptOptions &options)
        : m_context(context)
        , m_revision(revision)
        , m_options(options)
        , m_random(options.seed)
        , m_template(documentTemplate(context))
    {
    }

    GeneratedScript run(BaseItem *root)
    {
        BaseItem *titlePage = item(ItemType::titlePage);
        root->append(*titlePage);
        titlePage->append(*item(ItemType::title, QStringLiteral("THE LONG WAY HOME")));
        titlePage->append(*item(ItemType::title, QStringLiteral("written by")));
        titlePage->append(*item(ItemType::title, name(0)));

        const bool book = m_template.isBook;
        if (!book)
            makeCast();
        const bool acts = m_template.hasAct();
        const int actCount = acts ? std::max(1, m_options.pages / 30) : 1;
        // A scene of a screenplay and a section of a book fill about two pages.
        const int sceneCount = std::max(1, m_options.pages / 2);
        BaseItem *container = root;
        for (int scene = 0; scene < sceneCount; ++scene) {
            if (acts && (scene == 0 || scene * actCount / sceneCount != (scene - 1) * actCount / sceneCount)) {
                container = item(ItemType::act);
                root->append(*container);
                const int number = scene * actCount / sceneCount + 1;
                container->append(*item(ItemType::actInfo,
                    (book ? QStringLiteral("Chapter %1") : QStringLiteral("ACT %1")).arg(number)));
            }
            BaseItem *sceneItem = item(ItemType::scene);
            container->append(*sceneItem);
            ++m_result.scenes;
            if (book)
                fillSection(*sceneItem);
            else
                fillScene(*sceneItem);
        }
        return m_result;
    }

private:
    BaseItem *item(ItemType type, const std::optional<QString> &text = std::nullopt,
                   const std::optional<QString> &templateItem = std::nullopt)
    {
        ItemCreation creation;
        creation.text = text;
        if (templateItem && m_template.findItemByNameOrExtends(*templateItem))
            creation.templateItem = templateItem;
        ++m_result.items;
        return requiredDocumentServices(m_context).createItem(m_context, m_revision, type, creation);
    }

    int pick(int count) { return int(m_random.bounded(count)); }

    QString name(int index) const
    {
        const QString first = firstNames.at(index % firstNames.size());
        const QString last = lastNames.at((index / firstNames.size() + index) % lastNames.size());
        const int generation = index / (firstNames.size() * lastNames.size());
        return generation ? QStringLiteral("%1 %2 %3").arg(first, last).arg(generation + 1)
                          : first + QLatin1Char(' ') + last;
    }

    QString sentence(int minWords, int maxWords)
    {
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
        for (int i = 0; i < m_options.castSize; ++i) {
            Charakter *charakter = newCharakter(m_context, m_revision);
            charakter->setName(name(i));
            m_cast.push_back(charakter);
        }
    }

    BaseItem *statement(int speaker)
    {
        BaseItem *speech = item(ItemType::statement);
        Charakter *charakter = m_cast.at(std::size_t(speaker));
        QString cue = charakter->name().toUpper();
        if (pick(8) == 0)
            cue += QStringLiteral(" (V.O.)");
        auto *persona = static_cast<Persona *>(item(ItemType::persona, cue));
        persona->setCharakter(charakter);
        charakter->addToPersonas(persona);
        speech->append(*persona);
        if (pick(4) == 0)
            speech->append(*item(ItemType::parenthetical, directions.at(pick(int(directions.size())))));
        speech->append(*item(ItemType::dialog, sentence(7, 30)));
        return speech;
    }

    void fillScene(BaseItem &scene)
    {
        const QString prefixPlace = places.at(pick(int(places.size())));
        scene.append(*item(ItemType::intExt,
            prefixPlace + QStringLiteral(" - ") + times.at(pick(int(times.size())))));
        // Two people talk; now and then a third joins.
        const int castCount = int(m_cast.size());
        const int a = pick(std::min(castCount, 6));
        const int b = (a + 1 + pick(castCount - 1)) % castCount;
        const int blocks = 14 + pick(8);
        for (int block = 0; block < blocks; ++block) {
            const int roll = pick(20);
            if (roll < 6) {
                scene.append(*item(ItemType::general, sentence(15, 50)));
            } else if (roll == 6 && castCount > 1 && m_template.findItemByNameOrExtends(QStringLiteral("DualStatement"))) {
                BaseItem *dual = item(ItemType::dualStatement);
                dual->append(*statement(a));
                dual->append(*statement(b));
                scene.append(*dual);
            } else {
                scene.append(*statement(block % 2 ? a : (roll == 7 ? pick(castCount) : b)));
            }
        }
        if (pick(3) == 0)
            scene.append(*item(ItemType::general, transitions.at(pick(int(transitions.size()))),
                                QStringLiteral("Transition")));
    }

    void fillSection(BaseItem &scene)
    {
        scene.append(*item(ItemType::intExt, sentence(2, 5)));
        const int paragraphs = 10 + pick(8);
        for (int i = 0; i < paragraphs; ++i)
            scene.append(*item(ItemType::general, sentence(38, 116)));
    }

    ObjectContext &m_context;
    Revision *m_revision;
    ScriptOptions m_options;
    QRandomGenerator m_random;
    const Template &m_template;
    std::vector<Charakter *> m_cast;
    GeneratedScript m_result;
};

} // namespace

GeneratedScript generateScript(ObjectContext &context, Revision *revision, BaseItem *root, const ScriptOptions &options)
{
    return Generator(context, revision, options).run(root);
}
