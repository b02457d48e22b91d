#include "Services/Reports/Reporter.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// A generated 120-page screenplay as the reports see it: 3 acts, 120 scenes of a heading and 24
// paragraphs each (about 25 paragraphs a page), every dialogue paragraph linked to one of 50
// characters.
class GeneratedScreenplay : public ReportController
{
public:
    static constexpr int characters = 50;

    GeneratedScreenplay()
    {
        m_nodes.reserve(4000);
        add(-1, ItemKind::root, QString(), 0);
        int paragraph = 0;
        for (int act = 0; act < 3; ++act) {
            const int actNode = add(0, ItemKind::act, QStringLiteral("Act %1").arg(act + 1), act * 40 + 1);
            for (int scene = 0; scene < 40; ++scene) {
                const int page = act * 40 + scene + 1;
                const int sceneNode = add(actNode, ItemKind::scene, QString(), page);
                add(sceneNode, ItemKind::sceneHeading, QStringLiteral("INT. ROOM %1 - DAY").arg(page), page);
                for (int i = 0; i < 24; ++i, ++paragraph) {
                    const int node = add(sceneNode, ItemKind::other,
                                         QStringLiteral("Line %1 of the scene, long enough to be cut after a hundred "
                                                        "characters like a real paragraph of dialogue would be.")
                                             .arg(i),
                                         page);
                    if (i % 2 == 1)
                        m_nodes[size_t(node)].link = (paragraph * 7) % characters;
                }
            }
        }
    }

    static const ReportElement *element(int number)
    {
        return reinterpret_cast<const ReportElement *>(quintptr(number) + 1);
    }

    bool isBook() const override { return false; }
    const ReportItem *root() const override { return handle(0); }
    ItemKind kind(const ReportItem *item) const override { return node(item).kind; }
    const ReportItem *parent(const ReportItem *item) const override
    {
        const int parent = node(item).parent;
        return parent < 0 ? nullptr : handle(parent);
    }
    QList<const ReportItem *> children(const ReportItem *item) const override
    {
        QList<const ReportItem *> result;
        for (int child : node(item).children)
            result.append(handle(child));
        return result;
    }
    std::optional<QString> text(const ReportItem *item) const override { return node(item).text; }
    QString outlineText(const ReportItem *item) const override { return node(item).text; }
    QString pageFor(const ReportItem *item) const override { return QString::number(node(item).page); }
    bool contains(const ReportItem *who, const ReportElement *element) const override
    {
        return node(who).link == int(reinterpret_cast<quintptr>(element) - 1);
    }

private:
    struct Node
    {
        ItemKind kind;
        int parent;
        QString text;
        int page;
        int link = -1;
        std::vector<int> children;
    };

    int add(int parent, ItemKind kind, const QString &text, int page)
    {
        m_nodes.push_back(Node{kind, parent, text, page, -1, {}});
        const int index = int(m_nodes.size()) - 1;
        if (parent >= 0)
            m_nodes[size_t(parent)].children.push_back(index);
        return index;
    }
    const ReportItem *handle(int index) const { return reinterpret_cast<const ReportItem *>(&m_nodes[size_t(index)]); }
    static const Node &node(const ReportItem *item) { return *reinterpret_cast<const Node *>(item); }

    std::vector<Node> m_nodes;
};

} // namespace

// The building blocks of a cast page: the stylesheet, a row per character and the listing of its
// acts, scenes and passages (the most detailed form) for 50 characters of a 120-page screenplay.
static void castPageBuildingBlocks(benchmark::State &state)
{
    const GeneratedScreenplay screenplay;
    const FilterObject filters({{FilterNames::maxDetails, true}, {FilterNames::alsoSections, true}});
    for (auto _ : state) {
        Reporter reporter(nullptr, filters, nullptr, &screenplay, false);
        QString page = QStringLiteral("<html><head><style>") + reporter.style(filters.fontSize(), filters.showGray())
                       + QStringLiteral("</style></head><body>");
        int counter = 0;
        for (int character = 0; character < GeneratedScreenplay::characters; ++character) {
            page += row(QStringLiteral("<div class=column1><h2>Character %1</h2></div>").arg(character), counter++);
            page += reporter.sectionReporting(counter++, GeneratedScreenplay::element(character));
        }
        page += QStringLiteral("</body></html>");
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(castPageBuildingBlocks)->Unit(benchmark::kMillisecond);
