#pragma once

#include <QDialog>

#include <functional>

class PackageManager;
class QComboBox;
class QLineEdit;
class QPushButton;

// The add-children dialog: how many children, and on which side of the parent card (0 above, 1 right,
// 2 below, 3 left on the y-up board). It opens window-modal on its window with the side last confirmed
// in the document (metadata "_AddChildren"), or below. OK stores the side and hands the count and the
// side to `yes`; a count that is no whole number is handed on as 0. Cancel, Escape or closing store and
// hand on nothing. The dialog deletes itself when it closes. Main thread only; the package manager
// outlives the dialog.
class AddChildrenDialog final : public QDialog
{
    Q_OBJECT

public:
    using Yes = std::function<void(int count, int position)>;

    AddChildrenDialog(QWidget *mainWindow, PackageManager &packageManager, Yes yes);

    QLineEdit *howManyChildren() const { return m_count; }
    QComboBox *position() const { return m_position; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    // The side stored in the document, or 2 when none is stored or it is no side.
    static int storedPosition(const PackageManager &packageManager);

private:
    void confirm();

    PackageManager &m_packageManager;
    Yes m_yes;
    QLineEdit *m_count = nullptr;
    QComboBox *m_position = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
