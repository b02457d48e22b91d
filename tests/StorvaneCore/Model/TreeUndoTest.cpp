/*
 * Runs a table of tree operations through one parameterized test. A case builds its tree from a
 * short notation, may add details in a prepare step, and then performs its operation with the undo
 * manager attached. Results are compared twice, as notation and as a snapshot of the object
 * context, because the notation leaves out details such as marks and alternative texts. The links
 * are validated at each stop. A new operation needs only a new row in the table.
 */
#include "Foundation/UndoManager.h"
#include "Model/BaseItem.h"
#include "Model/ItemFactory.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "ObjectStore/ObjectModel.h"
#include "Text/AttributedString.h"

#include "StorvaneCore/support/TestDocument.h"
#include "StorvaneCore/support/TreeNotation.h"
#include "support/FatalErrors.h"
#include "support/QtPrinters.h"
#include "support/ObjectSnapshot.h"
#include "support/ResultMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>

using namespace Qt::StringLiterals;

// Every operation of the item tree, undone and redone through the document's undo manager: the tree
// before, the operation as one undo group, the tree after; undo brings back the whole document as it
// was before (every object with every value and link), redo the one after, and the tree's links hold
// at every step.
namespace {

// What an operation of a case works with: the items of the document's tree by their place, and new items.
class Tree
{
public:
    explicit Tree(TestDocument &document) : m_document(document) { }

    // The item at the path of child positions under the root.
    BaseItem *at(std::initializer_list<int> path) const
    {
        // An empty path leaves the root, which is how the repair cases reach it with t.at({}). The
        // path {0, 1, 2} is the third child of the second child of the root's first child.
        // Positions refer to the tree at the moment of the call, so they can shift once an
        // operation has moved something.
        BaseItem *item = m_document.root();
        for (int position : path)
            item = item->childAt(position).value();
        return item;
    }
    // A new item of the revision, unlinked; a paragraph kind holds `text`.
    BaseItem *item(ItemType type, const QString &text = QString()) { return m_document.item(type, text); }
    // A new paragraph without any text.
    BaseItem *withoutText(ItemType type)
    {
        // The split cases add the split-off text to such a paragraph, which then holds that text
        // and no other.
        ItemCreation creation;
        creation.force = true;
        return createItem(m_document.context(), m_document.revision(), type, creation);
    }
    Revision *revision() const { return m_document.revision(); }

private:
    // Not owned; the helper is a local of the test body and goes before the fixture's document.
    TestDocument &m_document;
};

struct UndoCase
{
    const char *name;
    // Both trees are compared as strings with the output of TreeNotation::describeChildren(), so
    // they must be spelled exactly as it writes them, spaces included.
    const char *before;
    std::function<void(Tree &)> operation;
    // The tree expected after the operation and again after each redo.
    const char *after;
    // Runs before the case starts, outside the undo manager's records.
    std::function<void(Tree &)> prepare = {};
};

// GoogleTest finds this overload by the argument's namespace and uses it to print a parameter, so
// it must stay in the same namespace as UndoCase.
void PrintTo(const UndoCase &c, std::ostream *stream)
{
    *stream << c.name;
}

// The lines of the expected snapshot that the actual one lacks ("-") and those it has in their place
// ("+"); empty when they are equal.
QString differences(const QStringList &expected, const QStringList &actual)
{
    // Lines are matched by content, not by position. A changed value therefore shows up as a pair,
    // the old line with "-" and the new one with "+", while a line that merely moved is not
    // listed.
    QStringList lines;
    for (const QString &line : expected)
        if (!actual.contains(line))
            lines << u"- "_s + line;
    for (const QString &line : actual)
        if (!expected.contains(line))
            lines << u"+ "_s + line;
    return lines.join(QLatin1Char('\n'));
}

class TreeUndo : public testing::TestWithParam<UndoCase>
{
protected:
    // Starts at the root's children, so the root itself does not appear in the notation.
    QString tree() const { return TreeNotation::describeChildren(*document.root()); }

    // The links of the item tree and of the whole object graph hold.
    void expectSound(const char *step)
    {
        // A valid result has an empty failure message; comparing the text instead of a flag puts
        // the reason for a fault into the test output.
        EXPECT_EQ(failureMessage(document.root()->validate()), QString()) << step;
        EXPECT_EQ(failureMessage(document.context().validate()), QString()) << step;
    }

    FatalErrorsThrow fatalErrors;
    // Members are destroyed in reverse order of declaration, so this one has to stay above the
    // document.
    UndoManager undo; // outlives the document's context, which records into it
    TestDocument document;
};

TEST_P(TreeUndo, undoRestoresTheTreeBeforeAndRedoTheTreeAfter)
{
    const UndoCase &c = GetParam();
    Tree items(document);
    // Building and preparing come before setUndoManager(), so neither is recorded and the first
    // undo cannot reach back into them.
    TreeNotation::build(document, document.root(), QString::fromLatin1(c.before));
    if (c.prepare)
        c.prepare(items);
    // Without automatic groups the explicit begin and end below bound the one group that a single
    // undo() has to reverse.
    undo.setGroupsByEvent(false);
    document.context().setUndoManager(&undo);
    // This runs after prepare, so a prepare step may change only what the notation does not show,
    // such as marks or indents. A mismatch ends the test, since the later comparisons would mean
    // nothing.
    ASSERT_EQ(tree(), QString::fromLatin1(c.before));
    expectSound("before");
    // Taken after prepare, so the details it added are part of what undo must bring back.
    const QStringList before = objectSnapshot(document.context());

    undo.beginUndoGrouping();
    c.operation(items);
    undo.endUndoGrouping();
    EXPECT_EQ(tree(), QString::fromLatin1(c.after));
    expectSound("after");
    const QStringList after = objectSnapshot(document.context());

    // The second round shows that a redo leaves a state which can be undone again, with the same
    // result as the first time.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        ASSERT_TRUE(undo.canUndo());
        undo.undo();
        EXPECT_EQ(tree(), QString::fromLatin1(c.before));
        // The notation can match while a mark, a text or a link differs; the snapshot lines reveal
        // that and name the object's line.
        EXPECT_EQ(differences(before, objectSnapshot(document.context())), QString());
        expectSound("undone");
        ASSERT_TRUE(undo.canRedo());
        undo.redo();
        EXPECT_EQ(tree(), QString::fromLatin1(c.after));
        EXPECT_EQ(differences(after, objectSnapshot(document.context())), QString());
        expectSound("redone");
    }
}

// In the notation H is an intExt paragraph and G a general one, with the text after the colon and
// children in brackets; a container without children stands alone, as in "S". Each row gives name,
// tree before, operation, tree after and, where needed, the prepare step.
const UndoCase undoCases[] = {
    // Linking
    {"appendToAnEmptyContainer", "S", [](Tree &t) { t.at({0})->append(*t.item(ItemType::intExt, QStringLiteral("A"))); },
     "S(H:A)"},
    {"appendAfterTheLastChild", "S(H:A G:a)",
     [](Tree &t) { t.at({0})->append(*t.item(ItemType::general, QStringLiteral("b"))); }, "S(H:A G:a G:b)"},
    {"appendSiblingInTheMiddle", "S(H:A G:a G:c)",
     [](Tree &t) { t.at({0, 1})->appendSibling(*t.item(ItemType::general, QStringLiteral("b"))); },
     "S(H:A G:a G:b G:c)"},
    {"appendSiblingAtTheEnd", "S(H:A G:a)",
     [](Tree &t) { t.at({0, 1})->appendSibling(*t.item(ItemType::general, QStringLiteral("b"))); }, "S(H:A G:a G:b)"},
    {"prependSiblingBeforeTheFirstChild", "S(H:A G:a)",
     [](Tree &t) { t.at({0, 0})->prependSibling(*t.item(ItemType::general, QStringLiteral("x"))); }, "S(G:x H:A G:a)"},
    {"prependSiblingInTheMiddle", "S(H:A G:b)",
     [](Tree &t) { t.at({0, 1})->prependSibling(*t.item(ItemType::general, QStringLiteral("a"))); }, "S(H:A G:a G:b)"},
    {"unlinkTheFirstChild", "S(H:A G:a G:b)", [](Tree &t) { t.at({0, 0})->unlink(); }, "S(G:a G:b)"},
    {"unlinkAMiddleChild", "S(H:A G:a G:b)", [](Tree &t) { t.at({0, 1})->unlink(); }, "S(H:A G:b)"},
    {"unlinkTheLastChild", "S(H:A G:a G:b)", [](Tree &t) { t.at({0, 2})->unlink(); }, "S(H:A G:a)"},
    {"unlinkTheOnlyChild", "S(H:A)", [](Tree &t) { t.at({0, 0})->unlink(); }, "S"},
    {"moveAParagraphToAnotherScene", "S(H:A G:a G:b) S(H:B)",
     [](Tree &t) {
         // The pointer is fetched first because {0, 1} means G:b once G:a is unlinked. The path
         // {1} still names the second scene, since only the inside of the first one changed.
         BaseItem *moved = t.at({0, 1});
         moved->unlink();
         t.at({1})->append(*moved);
     },
     "S(H:A G:b) S(H:B G:a)"},
    // Destruction
    {"destroyAParagraph", "S(H:A G:a G:b)", [](Tree &t) { t.at({0, 1})->destroy(); }, "S(H:A G:b)"},
    {"destroyAMarkedParagraph", "S(H:A G:a G:b)", [](Tree &t) { t.at({0, 2})->destroy(); },
     "S(H:A G:a)",
     [](Tree &t) {
         // The mark does not show in the notation, so only the snapshot can tell whether undo
         // restores it along with the destroyed paragraph.
         t.revision()->setRevisionMode(true);
         t.at({0, 2})->addMark(0);
     }},
    {"destroyAParagraphWithAlternativeTexts", "S(H:A G:a G:b)", [](Tree &t) { t.at({0, 1})->destroy(); },
     "S(H:A G:b)", [](Tree &t) { t.at({0, 1})->add(AttributedString(QStringLiteral("other"))); }},
    {"destroyAScene", "S(H:A G:a) S(H:B G:b)", [](Tree &t) { t.at({0})->destroy(); }, "S(H:B G:b)"},
    {"dissolveASpeech", "S(H:A St(P:ANN D:hi) G:a)", [](Tree &t) { t.at({0, 1})->dissolve(); },
     "S(H:A P:ANN D:hi G:a)"},
    // Moving out and splitting
    {"liftTheFirstChildOut", "S(H:A G:a G:b)", [](Tree &t) { t.at({0, 0})->liftOutOfParent(); }, "H:A S(G:a G:b)"},
    {"liftTheLastChildOut", "S(H:A G:a G:b)", [](Tree &t) { t.at({0, 2})->liftOutOfParent(); }, "S(H:A G:a) G:b"},
    {"liftAMiddleChildOutSplitsItsParent", "S(H:A G:a G:b)", [](Tree &t) { t.at({0, 1})->liftOutOfParent(); },
     "S(H:A) G:a S(G:b)", [](Tree &t) { t.at({0, 1})->setLeft(999); }},
    {"splitOffTheRestOfASpeech", "S(H:A St(P:ANN D:hi D:yo))", [](Tree &t) { t.at({0, 1})->splitOff(*t.at({0, 1, 2})); },
     "S(H:A St(P:ANN D:hi) St(D:yo))"},
    {"moveTheLastScenesOutOfASpeech", "St(P:BOB D:d S(H:S1) S(H:S2))",
     [](Tree &t) { t.at({0})->moveScenesOut(*t.at({0, 2})); }, "St(P:BOB D:d) S(H:S1) S(H:S2)"},
    {"moveAMiddleSceneOutOfASpeech", "St(P:AMY S(H:S3) D:e)", [](Tree &t) { t.at({0})->moveScenesOut(*t.at({0, 1})); },
     "St(P:AMY) St(D:e) S(H:S3)"},
    {"moveTheThirdSpeechOnOutOfADualBlock", "Dual(St(P:A D:a) St(P:B D:b) St(P:C D:c) St(P:D D:d))",
     [](Tree &t) { t.at({0, 2})->moveOutAfterParent(); },
     "Dual(St(P:A D:a) St(P:B D:b)) St(P:C D:c) St(P:D D:d)"},
    // Repair
    {"repairWrapsAParagraphUnderTheRootInAScene", "G:a", [](Tree &t) { t.at({})->repair(); }, "S(G:a)"},
    {"repairGivesSpeechesStatements", "S(H G:a P:ANN D:hi P:BOB D:yo)", [](Tree &t) { t.at({})->repair(); },
     "S(H G:a St(P:ANN D:hi) St(P:BOB D:yo))"},
    {"repairStartsANewSceneAtASecondHeading", "S(H:A G:a H:B G:b)", [](Tree &t) { t.at({})->repair(); },
     "S(H:A G:a) S(H:B G:b)"},
    {"repairMergesAHeadlessScene", "S(H G:a) S(G:b)", [](Tree &t) { t.at({})->repair(); }, "S(H G:a G:b)"},
    {"repairKeepsTwoSpeechesOfADualBlock", "S(H Dual(St(P:A D:a) St(P:B D:b) St(P:C D:c)))",
     [](Tree &t) { t.at({})->repair(); }, "S(H Dual(St(P:A D:a) St(P:B D:b)) St(P:C D:c))"},
    // Texts
    {"splitATextIntoANewParagraph", "S(H:A G:hello_world)",
     [](Tree &t) {
         // The paragraph keeps the first 5 characters, "hello", and the returned text holds the
         // rest, "_world". That text object is handed to the new paragraph, so undo has to put
         // back the content as well as the links.
         BaseItem *paragraph = t.at({0, 1});
         Text *tail = paragraph->splitText(5, std::nullopt);
         BaseItem *rest = t.withoutText(ItemType::general);
         rest->add(*tail);
         paragraph->appendSibling(*rest);
     },
     "S(H:A G:hello G:_world)"},
    {"splitAMarkedTextInRevisionMode", "S(H:A G:abcd)",
     [](Tree &t) {
         // The same steps with a revision id passed to the split: position 2 divides "abcd" into
         // "ab" and "cd".
         BaseItem *paragraph = t.at({0, 1});
         Text *tail = paragraph->splitText(2, t.revision()->revisionId());
         BaseItem *rest = t.withoutText(ItemType::general);
         rest->add(*tail);
         paragraph->appendSibling(*rest);
     },
     "S(H:A G:ab G:cd)",
     [](Tree &t) {
         // The marks at 1 and 3 lie on either side of the split at 2, so both halves have one to
         // account for.
         t.revision()->setRevisionMode(true);
         t.at({0, 1})->addMark(1);
         t.at({0, 1})->addMark(3);
     }},
    {"joinTwoParagraphs", "S(H:A G:ab G:cd)",
     [](Tree &t) {
         // The second paragraph's text has to be read before the paragraph is destroyed. The mark
         // that prepare puts on "cd" makes the join handle marked text, which the notation does
         // not show.
         BaseItem *second = t.at({0, 2});
         t.at({0, 1})->append(*second->text());
         second->destroy();
     },
     "S(H:A G:abcd)", [](Tree &t) { t.at({0, 2})->addMark(1); }},
};

// The case name becomes part of the test's name, so it must be unique in the table and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Operations, TreeUndo, ::testing::ValuesIn(undoCases),
                         [](const ::testing::TestParamInfo<UndoCase> &info) { return std::string(info.param.name); });

} // namespace
