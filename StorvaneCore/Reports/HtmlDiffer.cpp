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
};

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
