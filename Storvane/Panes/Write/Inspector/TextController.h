#pragma once

#include "InspectorPaneController.h"

#include "Templates/Traits.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

class BaseItem;
class ColorWell;
class EditorController;
class EditorViewValve;
class MarginsDialog;
class PackageManager;
class QCheckBox;
class QComboBox;
class QLabel;
class QMessageBox;
class QPushButton;
class QWidget;
class SegmentedControl;
class SVTextField;
class ValueStepper;
struct Traits;
enum class ItemType;

// The text-format pane of the Write inspector: shows the paragraph and character style at the caret
// of the window's editor controller and changes it (family, face, size, bold, italic, underline,
// alignment, line spacing, space before and after, colour), sets the heading type of a scene heading
// and the cast list of the scene, adds and removes alternatives, resets the style to the template,
// copies it into the document's template and opens the margins sheet.
//
// The pane keeps no state beyond its controls: every refresh reads the controller again, and every
// style change goes through the controller, which tells its delegates (this pane among them) through
// traitsChanged(). Its view is built by the interface builder registered under "Text"; the inspector's
// switcher makes the pane by that name. Actions do nothing once the controller has gone. Main thread only.
class TextController final : public InspectorPaneController
{
    Q_OBJECT

public:
    static const QString interfaceName; // "Text"

    TextController();
    ~TextController() override;

    // --- Outlets
    QPointer<QComboBox> fontFamily;
    QPointer<QComboBox> spacing;
    QPointer<QComboBox> fontMember;
    QPointer<SVTextField> fontSize;
    QPointer<SVTextField> spaceBefore;
    QPointer<SVTextField> spaceAfter;
    QPointer<SegmentedControl> biuControl; // 0 bold, 1 italic, 2 underlined
    QPointer<ColorWell> color;
    QPointer<QCheckBox> showCastList;
    QPointer<ValueStepper> stepper;
    QPointer<QLabel> headingSwitchTF;
    QPointer<ValueStepper> spaceBeforeStepper;
    QPointer<ValueStepper> spaceAfterStepper;
    QPointer<QPushButton> addAlt;
    QPointer<QPushButton> removeAlt;
    QPointer<SegmentedControl> alignment; // segment index = Traits::alignment
    QPointer<QComboBox> transform;
    QPointer<QComboBox> intExt;

    // --- Fixed tables
    // The kinds of the transform pop-up by item index: General, Persona, Dialogue, IntExt, Title.
    static const std::array<ItemType, 5> &transformKinds();
    // The heading types of the intExt pop-up by item index, as IntExt::set takes them.
    static const QStringList &headingTypes();

    // --- Number fields. Each reads its field, keeps the value within its range and writes it back into
    // the field and its stepper.
    // 8 to 30; 11 for text that is no number. The field shows one decimal.
    double fontSizeValue();
    // 0 to 30 (13 to 30 in a book); 0 for a negative value or text that is no number. No decimals.
    double spaceBeforeValue();
    // 0 to 30; 0 for a negative value or text that is no number. No decimals.
    double spaceAfterValue();

    // The style the controls show, with the fields normalised; none without a selected item.
    std::optional<Traits> traitsFromSelf();
    // The controls from the controller's current traits; nothing before the view is loaded.
    void traitsToSelf();

    // --- Hooks of the inspector
    // The caret moved into `item`.
    void selectionChanged(BaseItem *item, BaseItem *oldItem) override;
    void traitsChanged() override;

    // --- Actions
    void changedFontFamily();
    void changedFontMember();
    // A number field's stepper was clicked: the field shows the stepper's value written with `format`,
    // then the controls are applied; nothing before the view is loaded.
    void stepperClicked(SVTextField *field, const ValueStepper *stepper, const char *format);
    // The segment of biuControl that was toggled.
    void changedBIU(int segment);
    void change();
    void defaults();
    void update();
    void addAlternative();
    void removeAlternative();
    void changeIntExt();
    void showCastListClicked();
    void showDocumentMargins();

    // The alert of update() or showCastListClicked() while it is open; null otherwise.
    QMessageBox *shownAlert() const;
    // The margins sheet last opened by showDocumentMargins(); null when none.
    MarginsDialog *marginsDialog() const;

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    void viewWillAppear() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:

    // Applies the controls' style to the selection.
    void applyControls();
    // Fills the faces of the family, in the font database's order.
    void fillMembers(const QString &family);
    // The family of the style for the family pop-up's choice: the document's own name while the pop-up
    // shows the installed family that stands in for it ("Courier New" for Liberation Mono).
    QString requestedFamily() const;
    void enableAlternatives(BaseItem *item);
    bool bookBased() const;
    void answerUpdate(int button, BaseItem *kept);

    QPointer<QWidget> m_view;
    QPointer<QMessageBox> m_alert;
    QPointer<MarginsDialog> m_marginsDialog;
    // The family named by the current traits when the pop-up shows its installed stand-in.
    QString m_substitutedFamily;
    // The traits the controls show, as they were read from the editor; none once a control was used,
    // so that the next traits are shown again. The same traits again (a typed letter) change nothing.
    std::optional<Traits> m_shownTraits;
};
