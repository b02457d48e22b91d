#pragma once

#include "EditorTestSupport.h"

#include "EditorView/EditorViewValve.h"
#include "EditorView/ItemChangedHandler.h"
#include "Model/ItemType.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class BaseItem;
class DocumentSession;
class EditorController;
class EditorView;
class Find;
class QMessageBox;

// Two scenes in which "hen" occurs six times in any case: in KITCHEN, twice in each of the first scene's
// paragraphs, and as the last paragraph; whole words leave out KITCHEN and "henhouse".
inline const QString henScript = QStringLiteral(R"x(
S
  H "INT. KITCHEN - DAY"
  G "The hen pecks. The Hen sleeps."
  G "A henhouse stands by the hen."
S
  H "EXT. YARD - NIGHT"
  G "Nothing here."
  G "hen"
)x");

// An item-changed handler that records each changed paragraph's text and keeps its continuation until
// answer() runs it; with `answerAtOnce` it runs each one at once.
class RecordingItemChangedHandler final : public ItemChangedHandler
{
public:
    void itemChanged(BaseItem &oldItem, std::function<void()> executeAfter) override;
    // Runs the continuation kept last; false when none is waiting.
    bool answer();

    bool answerAtOnce = true;
    QStringList changed;
    std::function<void()> waiting;
};

// A document given as an outline (EditorTestSupport::outlineDocument), opened through a document session
// with an editor view in a shown window, set up and laid out on virtual time, its Find made and the find
// menu items registered for the window (the window is the client). The window goes before the session.
class FindWorld
{
public:
    explicit FindWorld(const QString &outline, int furtherRevisions = 0,
                       const QString &templateName = QStringLiteral("Screenplay"));
    ~FindWorld();

    EditorTestSupport::EditorPackages packages;
    std::unique_ptr<DocumentSession> session;
    EditorController *controller = nullptr;
    EditorViewValve valve;
    RecordingItemChangedHandler handler;
    std::unique_ptr<QWidget> window;
    EditorView *view = nullptr;

    Find &find() const;
    // Runs the dispatcher's passes and the posted widget events.
    void settle();
    // One dispatcher pass: one turn of the event loop, time standing still.
    void pass();

    // The n-th item of the kind in pre-order; null when there is none.
    BaseItem *item(ItemType type, int n = 0) const;
    static QString textOf(const BaseItem &item);
    // The first item, in document order, whose text is `text`; null when none is.
    BaseItem *itemWithText(const QString &text) const;
    // The paragraph texts of the script in order, one a line.
    QString script() const;
    // "text[start,end]" of a range in one item, "text[offset]" of a caret, "(a)->(b)" across items.
    QString selectionText() const;
    void select(BaseItem &item, qsizetype start, qsizetype end);
    // The message box shown on the window now, if any.
    QMessageBox *shownAlert() const;
};

// Saves the window with the tool window drawn over its top-right corner as <name>.png in the build's
// screens folder, for a person to look at. Answers the file written, or an empty string.
QString saveScreenWithTool(QWidget &window, QWidget &tool, const QString &name);
