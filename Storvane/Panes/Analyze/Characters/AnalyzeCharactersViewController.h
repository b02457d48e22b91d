#pragma once

#include "Kit/Lists/ListViewDelegate.h"
#include "Panes/Analyze/CommonClasses/AnalyzeGenericFilterViewController.h"
#include "Panes/Analyze/CommonClasses/AnalyzeGenericReporterViewController.h"
#include "Panes/Analyze/CommonClasses/AnalyzeGenericViewController.h"
#include "Panes/Analyze/CommonClasses/AnalyzeGroupContext.h"

#include "Model/Charakter.h"

#include <functional>
#include <optional>

class ApplicationReportPictures;
class AssetLocator;
class CharacterListViewController;
class QJsonObject;

// Where the element reports of one report panel find the document's pictures and draw their card
// pictures; made for the first report of a package and kept with the panel, so pictures drawn for a
// page outlive its rendering. Main thread only.
class AnalyzeElementReportAssets
{
public:
    AnalyzeElementReportAssets();
    ~AnalyzeElementReportAssets();

    // None without a package manager.
    const AssetLocator *locator(PackageManager *packageManager);
    ApplicationReportPictures *pictures(PackageManager *packageManager);

private:
    void makeFor(PackageManager *packageManager);

    PackageManager *m_for = nullptr;
    std::unique_ptr<AssetLocator> m_locator;
    std::unique_ptr<ApplicationReportPictures> m_pictures;
};

// What the characters, props and locations panels share about scenes.
namespace AnalyzeSceneDetails {

// Sets the three detail choices from the stored configuration, enables them exactly while scenes are
// on, and chooses only chapters when none of the three is on.
void restore(AnalyzeGenericFilterViewController &panel, const QJsonObject &json);
// In a book the scenes box reads "Section"; in a screenplay the detail choices are hidden.
void adaptTo(AnalyzeGenericFilterViewController &panel, bool bookBased);
// The shared controls of the element panels: text size, page breaks, media, footnote, picture, paper,
// cards, grey rows, scenes and their details.
AnalyzeGenericFilterViewController::Controls elementControls();
// The configuration holds a whole number as its text size; without one the panel keeps its size.
bool holdsWholeFontSize(const QJsonObject &json);
// The first view of a group whose document stored no settings yet: each element with its picture and
// its scenes, not a bare name. A stored configuration replaces these when it is restored.
void startWithPicturesAndScenes(AnalyzeGenericFilterViewController &panel);

} // namespace AnalyzeSceneDetails

// The characters list of the characters group: sorted by name regardless of case, then by creation and
// identity so equal names never swap between reloads; searchable; with three selection shortcuts (all
// the search shows, those with at least N cues, none); creating, renaming and deleting through the
// editor controller. A character with cues is never deleted from here: the user is told why.
class AnalyzeCharactersListDelegate final : public ListViewDelegate<Charakter>
{
public:
    AnalyzeCharactersListDelegate(EditorController &controller, PackageManager &packageManager,
                                  SelectionObjects *selectionObjects, QWidget *parentView);

    // The cue limit below which the dialogue shortcut leaves a character out, read from what the user
    // typed: a decimal integer, or 10 for anything else (empty text included).
    static int dialogueLimit(const QString &typed);
    static constexpr int defaultDialogueLimit = 10;

    // Called on a double click.
    std::function<void(Charakter *)> action = [](Charakter *) {};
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
    std::vector<ListViewDelegateAttribute> with() override
    {
        return {ListViewDelegateAttribute::filter, ListViewDelegateAttribute::bottomLine};
    }
    void performRestriction(int action) override;
    bool shouldBeShown(Charakter *element, const QString &string) override;
    bool isSmaller(Charakter *element, Charakter *than) override;
    Charakter *create() override;
    void destroy(ListView<Charakter> &listView, Charakter *element) override;
    std::shared_ptr<ListRowView> view(ListView<Charakter> &listView, Charakter *element, QSizeF bounds,
                                      int row) override;
    void reuse(ListRowView &rowView, Charakter *element, int row) override;
    bool acceptsDoubleClick() override { return true; }
    void doubleClicked(Charakter *element, ListRowView *row) override;
    int rowNumber(QWidget *view) override;
    std::optional<QImage> icon(Charakter *element) override;
    std::optional<QString> noIcon() override { return QStringLiteral("IconSmallCharacter"); }
    void whenEdit(Charakter *element, const QString &string) override;
    bool lineOnMiddle() override { return false; }
    bool isWeaklyAccented() override { return false; }
    QString labelValue(Charakter *element) override;
    bool lineOnTop() override { return true; }
    bool scrubber() override { return true; }
    void extraTouchBarItems(TouchBarBuilder &touchbarBuilder) override;
    SelectionObjectsKind selectionObjectsKind() override { return SelectionObjectsKind::character; }
    bool showActionsGear() override { return false; }

private:
    QWidget *window() const;
};

// The options of the character report: the shared controls and six of its own. In a screenplay the
// scene-detail choices are hidden; in a book the scenes box reads "Section".
class AnalyzeCharactersFilterViewController final : public AnalyzeGenericFilterViewController
{
    Q_OBJECT

public:
    explicit AnalyzeCharactersFilterViewController(QWidget *parent = nullptr);

    QCheckBox *summary() const { return m_summary; }
    QCheckBox *sociograms() const { return m_sociograms; }
    QCheckBox *attributes() const { return m_attributes; }
    QCheckBox *chDescription() const { return m_chDescription; }
    QCheckBox *arcBeats() const { return m_arcBeats; }
    QCheckBox *facts() const { return m_facts; }

    // Shows the controls a book or a screenplay reports with.
    void adaptTo(bool bookBased);

    FilterObject filters() const override;
    // A configuration that is not a JSON object changes nothing; one without an integer text size keeps
    // the current size. The scene details are enabled exactly while scenes are on, and one is always
    // chosen (only chapters when none was).
    void restore(const QByteArray &configuration) override;

private:
    QCheckBox *m_summary = nullptr;
    QCheckBox *m_sociograms = nullptr;
    QCheckBox *m_attributes = nullptr;
    QCheckBox *m_chDescription = nullptr;
    QCheckBox *m_arcBeats = nullptr;
    QCheckBox *m_facts = nullptr;
};

class AnalyzeCharacterReportersViewController final : public AnalyzeGenericReporterViewController
{
    Q_OBJECT

public:
    explicit AnalyzeCharacterReportersViewController(std::unique_ptr<ReportRenderer> renderer = nullptr,
                                                     QWidget *parent = nullptr);

    std::optional<QString> generateHTML(const Elements &elements, const FilterObject &filters,
                                        PackageManager *packageManager, EditorController *controller,
                                        bool dark) override;
    // A report of many characters takes long: it is built a few characters a slice, and its light and
    // dark pages share what was built.
    std::unique_ptr<SlicedPage> startPage(const Elements &elements, const FilterObject &filters,
                                          PackageManager *packageManager, EditorController *controller) override;
    // The same message whether the document has no characters or none is selected.
    Message messageText(const Elements &allElements, const Elements &selectedElements) const override;

private:
    AnalyzeElementReportAssets m_assets;
};

// The characters group: the character list, the character report and its options.
class AnalyzeCharactersViewController final : public AnalyzeGenericViewController
{
    Q_OBJECT

public:
    explicit AnalyzeCharactersViewController(const AnalyzeGroupContext &context, QWidget *parent = nullptr);

    // Null until the list has loaded; owned by the list.
    AnalyzeCharactersListDelegate *listViewD() const { return m_listDelegate; }
    CharacterListViewController *characterList() const { return m_list; }

    QString keyNameForSerialisation() const override { return QStringLiteral("_acvc"); }
    SelectionObjectsKind selectionObjectsKind() const override { return SelectionObjectsKind::character; }
    ManagedObject *firstElement() const override;
    void viewDidAppear() override;

private:
    CharacterListViewController *m_list = nullptr;
    AnalyzeCharactersListDelegate *m_listDelegate = nullptr;
};
