#pragma once

#include "Panes/Analyze/CommonClasses/AnalyzeListDelegate.h"
#include "Panes/Analyze/CommonClasses/AnalyzeElementGroupViewController.h"
#include "Panes/Analyze/CommonClasses/AnalyzeGroupContext.h"

#include "Model/Charakter.h"

#include <functional>
#include <optional>

class CharacterListViewController;

// The characters list of the characters group: sorted by name regardless of case, then by creation and
// identity so equal names never swap between reloads; searchable; with three selection shortcuts (all
// the search shows, those with at least N cues, none); creating, renaming and deleting through the
// editor controller. A character with cues is never deleted from here: the user is told why.
class AnalyzeCharactersListDelegate final : public AnalyzeListDelegate<Charakter>
{
public:
    AnalyzeCharactersListDelegate(EditorController &controller, PackageManager &packageManager,
                                  SelectionObjects *selectionObjects, QWidget *parentView);

    // The cue limit below which the dialogue shortcut leaves a character out, read from what the user
    // typed: a decimal integer, or 10 for anything else (empty text included).
    static int dialogueLimit(const QString &typed);
    static constexpr int defaultDialogueLimit = 10;

    // Asks the user for the dialogue limit in a window-modal box over the window, and answers later
    // with the typed text, or none when cancelled. Replaced by tests.
    using LimitAnswer = std::function<void(std::optional<QString> typed)>;
    std::function<void(QWidget *window, LimitAnswer answer)> askDialogueLimit;
    // Tells the user why a character with cues stays. Replaced by tests.
    std::function<void(QWidget *window, const QString &title, const QString &text)> showNotice;

    // The shortcut of the index (0 all shown, 1 at least N cues, 2 none), at once.
    void actionInQueue(int actionIndex);

    ListCardinality cardinality() override { return {0, 0}; }
    std::vector<QString> restrictors() override;
    void performRestriction(int action) override;
    bool isSmaller(Charakter *element, Charakter *than) override;
    Charakter *create() override;
    void destroy(ListView<Charakter> &listView, Charakter *element) override;
    std::optional<QString> noIcon() override { return QStringLiteral("IconSmallCharacter"); }
    void whenEdit(Charakter *element, const QString &string) override;
    QString labelValue(Charakter *element) override;
    bool scrubber() override { return true; }
    void extraTouchBarItems(TouchBarBuilder &touchbarBuilder) override;
    SelectionObjectsKind selectionObjectsKind() override { return SelectionObjectsKind::character; }
    bool showActionsGear() override { return false; }

private:
    QWidget *window() const;
};

// The characters group: the character list, the character report and its options. A report of many
// characters takes long: it is built a few characters a slice, and its light and dark pages share what
// was built.
class AnalyzeCharactersViewController final : public AnalyzeElementGroupViewController
{
    Q_OBJECT

public:
    explicit AnalyzeCharactersViewController(const AnalyzeGroupContext &context, QWidget *parent = nullptr);

    static Kind kind();

    // Null until the list has loaded; owned by the list.
    AnalyzeCharactersListDelegate *listViewD() const { return m_listDelegate; }
    CharacterListViewController *characterList() const { return m_list; }

    ManagedObject *firstElement() const override;

private:
    CharacterListViewController *m_list = nullptr;
    AnalyzeCharactersListDelegate *m_listDelegate = nullptr;
};
