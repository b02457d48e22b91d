/*
 * Runs the HTML diff script in a bare QJSEngine and checks the markup it returns for small inputs.
 * SetUp evaluates the source from Reporter::script() and fetches the global function it defines;
 * diff() then calls that function with the old and the new text. Each test gets a fresh fixture,
 * so no script state passes from one test to the next.
 */
#include "Reports/Reporter.h"

#include <QJSEngine>
#include <QJSValue>

#include <gtest/gtest.h>

namespace {

// The differ as the revision-difference report runs it: the script evaluated once in an engine
// without a module loader, then its global function called.
class HtmlDiffScript : public testing::Test
{
protected:
    void SetUp() override
    {
        const QJSValue result = engine.evaluate(Reporter::script());
        // A script that throws yields an error value, not a C++ exception, so it has to be checked
        // for here; ASSERT stops before the lookup below can hide the cause.
        ASSERT_FALSE(result.isError()) << result.toString().toStdString();
        htmldiff = engine.globalObject().property(QStringLiteral("htmldiff"));
        ASSERT_TRUE(htmldiff.isCallable());
    }

    QString diff(const QString &before, const QString &after)
    {
        const QJSValue result = htmldiff.call({before, after});
        EXPECT_FALSE(result.isError()) << result.toString().toStdString();
        return result.toString();
    }

    QJSEngine engine;
    QJSValue htmldiff;
};

} // namespace

TEST_F(HtmlDiffScript, MarksTheRemovedWordThenTheAddedOne)
{
    // Just b turns into c, so the text stays "<p>a " up to the deletion, and the insertion closes
    // right before the end of the paragraph.
    const QString result = diff(QStringLiteral("<p>a b</p>"), QStringLiteral("<p>a c</p>"));
    const qsizetype deleted = result.indexOf(QStringLiteral(">b</del>"));
    const qsizetype inserted = result.indexOf(QStringLiteral(">c</ins>"));
    EXPECT_NE(deleted, -1) << result.toStdString();
    EXPECT_NE(inserted, -1) << result.toStdString();
    EXPECT_LT(deleted, inserted) << result.toStdString();
    EXPECT_TRUE(result.startsWith(QStringLiteral("<p>a <del"))) << result.toStdString();
    EXPECT_TRUE(result.endsWith(QStringLiteral("</ins></p>"))) << result.toStdString();
}

TEST_F(HtmlDiffScript, IdenticalInputsComeBackUnchanged)
{
    for (const QString &html : {QStringLiteral("<p>a b</p>"), QStringLiteral(""), QStringLiteral("plain <b>bold</b>")})
        EXPECT_EQ(diff(html, html), html);
}

TEST_F(HtmlDiffScript, AddedTextIsWrappedButTagsAreCarriedOver)
{
    const QString result = diff(QStringLiteral("<p>one two</p>"), QStringLiteral("<p>one two three</p><p>four</p>"));
    EXPECT_TRUE(result.startsWith(QStringLiteral("<p>one two"))) << result.toStdString();
    EXPECT_TRUE(result.contains(QStringLiteral("three</ins>"))) << result.toStdString();
    EXPECT_FALSE(result.contains(QStringLiteral("<del"))) << result.toStdString();
    // The new text has two paragraphs; a repeated or lost paragraph tag would change these counts.
    EXPECT_EQ(result.count(QStringLiteral("<p")), 2) << result.toStdString();
    EXPECT_EQ(result.count(QStringLiteral("</p>")), 2) << result.toStdString();
    EXPECT_FALSE(result.contains(QStringLiteral("<ins><p"))) << result.toStdString();
}
