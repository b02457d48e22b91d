#pragma once

#include "Reports/HtmlDiffEngine.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

// The word-level differ of the revision report: the HTML differ's script (Reporter::script()) run in a
// JavaScript engine of its own, from the module that the first differ loads (HtmlDiffEngine.h). The
// script is evaluated once, when the differ is made; every diff() then calls its global function
// htmldiff. Main thread only; one engine per differ, never shared.
//
// A report has many pairs: diffAll() hands them to the engine in one call, which then calls htmldiff for
// each. Every entry of the engine from outside costs far more than a short pair's diff inside it.
class HtmlDiffer
{
public:
    // A script that fails to evaluate, or defines no callable htmldiff, leaves the differ without a
    // function (isReady() false) and logs one line; diff() then answers none for every pair. So does a
    // module that cannot be loaded, with problem() saying why.
    explicit HtmlDiffer(const QString &script);
    // The module looked for in the folders given, in their order, instead of where it is installed.
    HtmlDiffer(const QString &script, const QStringList &moduleFolders);
    HtmlDiffer();
    ~HtmlDiffer();

    bool isReady() const;
    // Why the differ marks nothing, for the user, when its engine's module could not be loaded; empty
    // otherwise (a broken script is the build's fault, not the user's: it is only logged).
    QString problem() const;
    // `after` merged into `before`, with del and ins marks; none when the differ has no function, the
    // call throws or its result is not a string.
    std::optional<QString> diff(const QString &before, const QString &after);
    // diff() of every pair, in order, in one entry into the engine: a pair whose call throws or answers
    // no string gets none, and the others their marks.
    QList<std::optional<QString>> diffAll(const QList<std::pair<QString, QString>> &pairs);

    HtmlDiffer(const HtmlDiffer &) = delete;
    HtmlDiffer &operator=(const HtmlDiffer &) = delete;

private:
    explicit HtmlDiffer(const QString &script, Result<HtmlDiffEngineModule *, Failure> module);

    std::unique_ptr<HtmlDiffEngine> m_engine;
    QString m_problem;
};
