#pragma once

#include "Kit/Inspector/AbstractEditorPane.h"
#include "Kit/Inspector/Aggregator.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class AttributedPlaceholderedTextView;
class AttributedString;
class Card;
class ColorPicker;
class FileButton;
class IdeaView;
class ManyLines;
class PlaceholderedTextView;
class QCheckBox;
class QComboBox;
class QLineEdit;
class ScenePopover;

// The inspector at the right of the Creative Corner's cards screen, in three tabs: the selected idea
// collections (tab 0), the selected card (tab 1: a text card, picture, timeline or title card, each with
// its own form) and the selected arrows (tab 2). One edit changes every selected object of the form's kind
// whose value differs, as one undo step; the board follows through the model's change notices. The one
// direct line to the board is the text card's live preview: while the user types, the selected cards'
// layers are redrawn with the typed text and the model keeps the old text until editing ends.
//
// The shown tab follows the selection's aggregation state, which the tab bar sets as the board and the
// outline do. The creator registers the editor with the selection (SelectionObjects::add) while it is
// shown and removes it when hidden; the editor registers itself with the controller. The card forms need
// `ideaView`, the board of the same screen: its size bounds the position fields. The references given at
// construction outlive the editor. Main thread only.
class IdeaEditorViewController final : public AbstractEditorPane
{
    Q_OBJECT

public:
    IdeaEditorViewController(EditorController &controller, PackageManager &packageManager,
                             SelectionObjects &selectionObjects, QWidget *parent = nullptr);
    ~IdeaEditorViewController() override;

    // The board beside the editor; set before a card is selected.
    QPointer<IdeaView> ideaView;
    // The picture panel of the image card's replace row; tests answer it in place of a person.
    std::shared_ptr<InspectorFileChooser> fileChooser;
    // Tells the user why a chosen picture was refused; by default a notice over the window.
    std::function<void(const QString &title, const QString &message)> showNotice;
    // The width of a timeline title as the board sets it (16-point system font); tests fix the numbers.
    std::function<double(const QString &)> titleWidth;

    QString notSelectedMessage(int tab) const override;
    // Besides the base's work: a selection that leaves no form (too many kinds, nothing of the tab's
    // kind) shows the tab's own empty state again, which the base's clean-up of the covers removed.
    void selectionObjectsDidChange(SelectionObjectsCategory category, SelectionObjectsKind kind,
                                   const SelectedObjects &objects, bool comesFromDirectUserInteraction) override;
    void coreDataNotification(const CoreDataNotificationObject &info) override;
    // A timeline's kind decides which rows its form shows.
    bool needsLayout(const CoreDataNotificationObject &info) const override;

    std::vector<Row> aggregatorsAndLayoutForIdeaCollections();
    std::vector<Row> aggregatorsAndLayoutForCards();
    std::vector<Row> aggregatorsForRelations();
    std::vector<Row> aggregatorsAndLayoutForImage();
    std::vector<Row> aggregatorsAndLayoutForTimeLine();
    std::vector<Row> aggregatorsAndLayoutForTitleCard();

    // How much wider a timeline must become for a new title: the new title's width and margin less the
    // old one's (a title has 40 points of margin, no title none).
    double delta(const Card &timeline, const QString &newTitle) const;

    // The controls of the form last built; null when their form is not shown.
    struct Controls
    {
        QPointer<QLineEdit> name;
        QPointer<PlaceholderedTextView> details;
        QPointer<ColorPicker> color;
        QPointer<QCheckBox> grid;
        QPointer<QLineEdit> title;
        QPointer<QCheckBox> showTitle;
        QPointer<AttributedPlaceholderedTextView> text;
        QPointer<ScenePopover> scene;
        QPointer<QComboBox> charakter;
        QPointer<QComboBox> props;
        QPointer<QComboBox> size;
        QPointer<FileButton> image;
        QPointer<QComboBox> kind;
        QPointer<ManyLines> labels;
        QPointer<QLineEdit> firstYear;
        QPointer<QLineEdit> lastYear;
        QPointer<QLineEdit> width;
        QPointer<QLineEdit> height;
        QPointer<QLineEdit> x;
        QPointer<QLineEdit> y;
    };
    const Controls &controls() const { return m_controls; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The start of every card form: false without the board (no form then); else the controls cleared
    // and the title and geometry fields made.
    bool startCardForm();
    // The title field, registered with the container.
    void addTitleField();
    // The background colour picker, made and registered with the container.
    void addBackgroundColorField();
    // The card forms' common end: the geometry title and the size and position rows.
    std::vector<Row> geometryRows(bool textCard, double minWidth, double maxWidth, bool heightEditable);
    // The character and prop pop-ups of the revision, registered with the container.
    void addLinkPopUps();
    // The title field and show-title switch: the field is on exactly when the title is shown.
    void addTitleAndSwitch();
    void previewText(const AttributedString &text);
    // The image row's chooser: the user's chooser, then a check that the file is a usable picture.
    void installPictureCheck();
    // Copies the picture into the package's assets and points the card at the copy.
    void replacePicture(Card &card, const QString &path);
    // Lays the current rows out again on the next pass (the scene chooser's label changed height).
    void postRelayout();
    std::vector<ManagedObject *> selectedOf(SelectionObjectsKind kind) const;
    // Fields show the start of their text, not the end a fill leaves the cursor at.
    void showFieldStarts();

    Controls m_controls;
    bool m_relayoutPosted = false;
};
