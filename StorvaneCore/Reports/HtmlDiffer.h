#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

// The word-level differ of the revision report: the HTML differ's script (Reporter::script()) run in a
// JavaScript engine of its own. The script is evaluated once, when the differ is made; every diff()
// then calls its global function htmldiff. Main thread only; one engine per differ, never shared.
//
// A report has many pairs: diffAll() hands them to the engine in one call, which then calls htmldiff for
// each. Every entry of the engine from outside costs far more than a short pair's diff inside it.
class HtmlDiffer
{
public:
    // A script that fails to evaluate, or defines no callable htmldiff, leaves the differ without a
    // function (isReady() false) and logs one line; diff() then answers none for every pair.
    explicit HtmlDiffer(const QString &script);
    HtmlDiffer();
    ~HtmlDiffer();

    bool isReady() const;
    // `after` merged into `before`, with del and ins marks; none when the differ has no function, the
    // call throws or its result is not a string.
    std::optional<QString> diff(const QString &before, const QString &after);
    // diff() of every pair, in order, in one entry into the engine: a pair whose call throws or answers
    // no string gets none, and the others their marks.
    QList<std::optional<QString>> diffAll(const QList<std::pair<QString, QString>> &pairs);

    HtmlDiffer(const HtmlDiffer &) = delete;
    HtmlDiffer &operator=(const HtmlDiffer &) = delete;

private:
    struct Engine;
    std::unique_ptr<Engine> m_engine;
};
