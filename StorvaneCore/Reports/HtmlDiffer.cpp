#include "Reports/HtmlDiffer.h"

#include "Reports/Reporter.h"

#include <QJSEngine>
#include <QJSValue>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcHtmlDiffer, "storvane.reports.htmldiff")
}

struct HtmlDiffer::Engine
{
    QJSEngine engine;
    QJSValue function;
    // (differ, [before0, after0, before1, after1, ...]) → [marks0 or null, marks1 or null, ...]
    QJSValue eachPair;
};

namespace {

// Our own loop over the pairs, inside the engine; htmldiff itself is called as it is.
constexpr auto htmlDifferEachPairSource = R"((function (differ, texts) {
    var results = new Array(texts.length / 2);
    for (var pair = 0; pair < results.length; ++pair) {
        try {
            var marked = differ(texts[2 * pair], texts[2 * pair + 1]);
            results[pair] = typeof marked === 'string' ? marked : null;
        } catch (error) {
            results[pair] = null;
        }
    }
    return results;
}))";

} // namespace

HtmlDiffer::HtmlDiffer(const QString &script) : m_engine(std::make_unique<Engine>())
{
    const QJSValue evaluated = m_engine->engine.evaluate(script);
    if (evaluated.isError()) {
        qCWarning(lcHtmlDiffer) << "The HTML differ failed to load:" << evaluated.toString();
        return;
    }
    const QJSValue function = m_engine->engine.globalObject().property(QStringLiteral("htmldiff"));
    if (!function.isCallable()) {
        qCWarning(lcHtmlDiffer) << "The HTML differ defines no htmldiff function";
        return;
    }
    m_engine->function = function;
    m_engine->eachPair = m_engine->engine.evaluate(QString::fromLatin1(htmlDifferEachPairSource));
    Q_ASSERT(m_engine->eachPair.isCallable());
}

HtmlDiffer::HtmlDiffer() : HtmlDiffer(Reporter::script())
{
}

HtmlDiffer::~HtmlDiffer() = default;

bool HtmlDiffer::isReady() const
{
    return m_engine->function.isCallable();
}

std::optional<QString> HtmlDiffer::diff(const QString &before, const QString &after)
{
    if (!isReady())
        return std::nullopt;
    const QJSValue result = m_engine->function.call({before, after});
    if (result.isError() || !result.isString())
        return std::nullopt;
    return result.toString();
}

QList<std::optional<QString>> HtmlDiffer::diffAll(const QList<std::pair<QString, QString>> &pairs)
{
    QList<std::optional<QString>> results(pairs.size());
    if (!isReady() || pairs.isEmpty())
        return results;
    QJSValue texts = m_engine->engine.newArray(uint(2 * pairs.size()));
    quint32 index = 0;
    for (const auto &[before, after] : pairs) {
        texts.setProperty(index++, before);
        texts.setProperty(index++, after);
    }
    const QJSValue marked = m_engine->eachPair.call({m_engine->function, texts});
    if (marked.isError() || !marked.isArray())
        return results;
    for (qsizetype pair = 0; pair < pairs.size(); ++pair) {
        const QJSValue result = marked.property(quint32(pair));
        if (result.isString())
            results[pair] = result.toString();
    }
    return results;
}
