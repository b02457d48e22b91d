#pragma once

#include "support/QtPrinters.h"

#include "ObserverTestSupport.h"

#include "Model/ItemType.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

class BaseItem;

namespace EditingTestSupport {

// A paragraph of a small script: its kind, its text, and its children (for containers).
struct Paragraph
{
    ItemType type;
    std::optional<QString> text;
    std::vector<Paragraph> children = {};
};

// A scene with a heading, two general paragraphs and a speech (ANNA: "Hello there."), as a book or a
// screenplay builds one.
std::vector<Paragraph> kitchenScene();
// The same in a book: a section heading and two paragraphs of body text.
std::vector<Paragraph> bookSection();
// One scene of general paragraphs with the texts.
std::vector<Paragraph> generals(std::initializer_list<const char *> texts);

// A delegate that also writes down traitsChanged().
class TraitsDelegate final : public EditorTestSupport::RecordingDelegate
{
public:
    using RecordingDelegate::RecordingDelegate;
    void traitsChanged() override { record(QStringLiteral("traitsChanged")); }
};

// Windows on small hand-made scripts, with the helpers the editing tests share.
class EditingFixture : public ObserverTestSupport::ObserverFixture
{
protected:
    // Opens a document of the template holding the paragraphs below the root of each revision, with
    // the metadata entries given.
    EditorController &openScript(const std::vector<Paragraph> &paragraphs = kitchenScene(),
                                 const QString &templateName = QStringLiteral("Screenplay"),
                                 ArchiveMap metadata = {}, int furtherRevisions = 0);

    // The n-th item of the kind in pre-order of the shown revision; fails the test when there is none.
    BaseItem &nth(EditorController &controller, ItemType type, int n = 0);
    // The item's text, "<none>" without one.
    static QString textOf(const BaseItem &item);
    // Replaces the item's whole text, outside any undo record.
    void setText(BaseItem &item, const QString &string);
    // The caret at (item, offset); a range from (a, ao) to (b, bo).
    void caretAt(EditorController &controller, BaseItem &item, qsizetype offset);
    void selectRange(EditorController &controller, BaseItem &a, qsizetype ao, BaseItem &b, qsizetype bo);
    // "text|offset-endOffset" of the selection's start item, or "-" without a selection.
    static QString caret(const EditorController &controller);
    // The kinds and texts of the shown revision's paragraphs in pre-order, one per line.
    static QString script(const EditorController &controller);
};

} // namespace EditingTestSupport
