#pragma once

#include <QPointer>
#include <QWidget>

class EditorController;
class PrintView;
class PrintingDataSource;
class QAbstractButton;
class QRadioButton;
class QTableView;
class WriterPrinting;

// The choice beside the print preview: three exclusive radio buttons (everything, only changed pages, only
// pages with these characters) and the table of characters, enabled only with the third. Each choice
// sets the restriction of the writer's print view, clears its page cache and toggles `changed`, whose
// every change (changedToggled) makes the preview draw again.
//
// It works on the writer's print view of the moment it is made (the job of its dialog), which must
// outlive it. Main thread only.
class PrintAccessoryController final : public QWidget
{
    Q_OBJECT

public:
    // Takes the data source (made a child); sets its printAccessoryController. Starts with everything.
    PrintAccessoryController(WriterPrinting &writer, EditorController &editorController,
                             PrintingDataSource *printingDataSource, QWidget *parent = nullptr);

    QPointer<QTableView> chosenCharacters;
    QPointer<QRadioButton> everythingRadioButton;
    QPointer<QRadioButton> onlyChangesRadioButton;
    QPointer<QRadioButton> onlyTheseRadioButton;
    WriterPrinting &writer;
    EditorController *editorController;
    PrintingDataSource *printingDataSource;

    bool changed() const { return m_changed; }
    // The properties whose changes redraw the preview.
    static QStringList keyPathsForValuesAffectingPreview() { return {QStringLiteral("changed")}; }

    // The action of the three radio buttons.
    void radioButton(QAbstractButton *sender);
    // The table's selection changed: the selected characters, in row order, restrict the printout.
    void didChange();

Q_SIGNALS:
    void changedToggled(bool changed);

private:
    void toggleChanged();

    PrintView &m_printView;
    bool m_changed = false;
    // Set while the reset deselects the table, whose selection then says nothing.
    bool m_resetting = false;
};
