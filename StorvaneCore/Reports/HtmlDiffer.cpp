/*
 * Puts one engine behind the differ: the public constructors choose a script and a module, then
 * delegate to the private one, which keeps either an engine or a problem text.
 */
#include "Reports/HtmlDiffer.h"

#include "Reports/Reporter.h"

HtmlDiffer::HtmlDiffer(const QString &script, Result<HtmlDiffEngineModule *, Failure> module)
{
    if (module)
        m_engine = module.value()->makeEngine(script);
    else
        m_problem = module.error().message();
}

HtmlDiffer::HtmlDiffer(const QString &script) : HtmlDiffer(script, loadHtmlDiffEngineModule())
{
}

HtmlDiffer::HtmlDiffer(const QString &script, const QStringList &moduleFolders)
    : HtmlDiffer(script, loadHtmlDiffEngineModule(moduleFolders))
{
}

HtmlDiffer::HtmlDiffer() : HtmlDiffer(Reporter::script())
{
}

HtmlDiffer::~HtmlDiffer() = default;

bool HtmlDiffer::isReady() const
{
    // m_engine stays null after a failed load, so it is tested first; diff() and diffAll() rely on
    // this check before they dereference it.
    return m_engine && m_engine->isReady();
}

QString HtmlDiffer::problem() const
{
    return m_problem;
}

std::optional<QString> HtmlDiffer::diff(const QString &before, const QString &after)
{
    if (!isReady())
        return std::nullopt;
    return m_engine->diff(before, after);
}

QList<std::optional<QString>> HtmlDiffer::diffAll(const QList<std::pair<QString, QString>> &pairs)
{
    // Keeps one answer per pair, so results still match by index: three pairs give three empty
    // optionals.
    if (!isReady())
        return QList<std::optional<QString>>(pairs.size());
    return m_engine->diffAll(pairs);
}
