/*
 * Runs a JavaScript HTML differ inside a QJSEngine and turns its answers into Qt strings. The
 * constructor evaluates the script and keeps its global htmldiff function, and the engine is ready
 * only if that function was found. A single pair goes straight to it, while a list goes through a
 * small loop inside the engine; a pair without a string for an answer comes back as nullopt.
 */
#include "DiffEngine/ScriptDiffEngine.h"

#include <QJSEngine>
#include <QJSValue>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcHtmlDiffer, "storvane.reports.htmldiff")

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

class ScriptDiffEngine final : public HtmlDiffEngine
{
public:
    explicit ScriptDiffEngine(const QString &script)
    {
        const QJSValue evaluated = m_engine.evaluate(script);
        if (evaluated.isError()) {
            qCWarning(lcHtmlDiffer) << "The HTML differ failed to load:" << evaluated.toString();
            return;
        }
        const QJSValue function = m_engine.globalObject().property(QStringLiteral("htmldiff"));
        if (!function.isCallable()) {
            qCWarning(lcHtmlDiffer) << "The HTML differ defines no htmldiff function";
            return;
        }
        // Both early returns above leave m_function undefined, which is what isReady() tests.
        m_function = function;
        m_eachPair = m_engine.evaluate(QString::fromLatin1(htmlDifferEachPairSource));
        Q_ASSERT(m_eachPair.isCallable());
    }

    bool isReady() const override { return m_function.isCallable(); }

    std::optional<QString> diff(const QString &before, const QString &after) override
    {
        if (!isReady())
            return std::nullopt;
        // An exception thrown by the script comes back as an error value, not as a C++ exception.
        const QJSValue result = m_function.call({before, after});
        if (result.isError() || !result.isString())
            return std::nullopt;
        return result.toString();
    }

    QList<std::optional<QString>> diffAll(const QList<std::pair<QString, QString>> &pairs) override
    {
        // One nullopt per pair from the start, so each early return still gives a list as long as
        // the input.
        QList<std::optional<QString>> results(pairs.size());
        if (!isReady() || pairs.isEmpty())
            return results;
        // Pair i takes slots 2i and 2i + 1: three pairs need six slots, the last pair in 4 and 5.
        QJSValue texts = m_engine.newArray(uint(2 * pairs.size()));
        quint32 index = 0;
        for (const auto &[before, after] : pairs) {
            texts.setProperty(index++, before);
            texts.setProperty(index++, after);
        }
        const QJSValue marked = m_eachPair.call({m_function, texts});
        if (marked.isError() || !marked.isArray())
            return results;
        for (qsizetype pair = 0; pair < pairs.size(); ++pair) {
            const QJSValue result = marked.property(quint32(pair));
            // A pair that failed in the loop is null, not a string, and keeps its nullopt.
            if (result.isString())
                results[pair] = result.toString();
        }
        return results;
    }

private:
    // Declared before the values that live in it, so it is destroyed after them.
    QJSEngine m_engine;
    QJSValue m_function;
    // (differ, [before0, after0, before1, after1, ...]) → [marks0 or null, marks1 or null, ...]
    QJSValue m_eachPair;
};

} // namespace

std::unique_ptr<HtmlDiffEngine> ScriptDiffEngineModule::makeEngine(const QString &script)
{
    return std::make_unique<ScriptDiffEngine>(script);
}
