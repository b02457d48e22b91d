#pragma once

#include "PageSheetBase.h"

#include <QPointer>

#include <initializer_list>

class QAbstractAnimation;
class QAbstractButton;
class QRadioButton;
class QPushButton;
class SVCheckbox;
class SVTextField;

// What the scene-numbers and the section-numbers sheets share: the outlets of the "SceneNumbers" and
// "SectionNumbers" interfaces. Both interfaces set every outlet; each shows the controls that mean
// something for its kind of document and keeps the others hidden.
//
// The style radio buttons form two groups: radio1A1 to radio1A4, and radio1B1 to radio1B4. In a book
// the first group is the chapters' numbering style and the second the sections'.
class NumbersSheet : public PageSheetBase
{
    Q_OBJECT

public:
    ~NumbersSheet() override;

    // Outlets.
    QPointer<QRadioButton> numberRenumber;
    QPointer<QRadioButton> removeNumbers;
    QPointer<SVTextField> startingNumber;
    QPointer<QRadioButton> radio1A1;
    QPointer<QRadioButton> radio1A2;
    QPointer<QRadioButton> radio1A3;
    QPointer<QRadioButton> radio1A4;
    QPointer<QRadioButton> radio1B1;
    QPointer<QRadioButton> radio1B2;
    QPointer<QRadioButton> radio1B3;
    QPointer<QRadioButton> radio1B4;
    QPointer<SVCheckbox> fromCurrent;
    QPointer<SVCheckbox> keepExisting;
    QPointer<QWidget> container;
    QPointer<QPushButton> closeButton;
    QPointer<QPushButton> okButton;

    // The panel's full height while it is collapsed.
    int oldHeight = 500;

    // Applies the sheet's choice, then ends the sheet.
    virtual void ok() = 0;
    // Ends the sheet; changes nothing.
    void close();
    // A mode radio button was clicked; by default nothing happens.
    virtual void numberRenumberAction(QAbstractButton *sender);

protected:
    using PageSheetBase::PageSheetBase;

    // A numbering style is the place of its button in a group: checks the button of `style`, the first
    // when the group has none for it.
    static void checkStyle(std::initializer_list<QRadioButton *> group, qint64 style);
    // The style of the group's checked button; 0 when none is checked.
    static qint64 checkedStyle(std::initializer_list<QRadioButton *> group);
};

class QDialog;

namespace NumbersSheetInterfaces {

// Registers the builder of the "SceneNumbers" (screenplays) or "SectionNumbers" (books) interface,
// once. Each builds for a NumbersSheet owner; any other owner is a broken invariant.
void registerSceneNumbers();
void registerSectionNumbers();

// For the builders: the panel on the owner's document window with every outlet made and wired (the
// style controls inside the container), in no layout yet. The owner must be a NumbersSheet.
QDialog &makeControls(QObject *owner, const QString &name);
// For the builders: the row of Close and OK, both at its right end, added to the panel's layout.
void addButtonRow(QVBoxLayout &layout, NumbersSheet &sheet);

} // namespace NumbersSheetInterfaces
