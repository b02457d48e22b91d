/*
 * Runs the window-modal save dialog for PNG files and returns the path the user confirmed.
 */
#include "Components/Sociogram/Page/SociogramSaveChooser.h"

#include <QFileDialog>

std::optional<QString> SociogramSaveDialogChooser::chooseFile(QWidget *window, const QString &suggestedName)
{
    QFileDialog dialog(window);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QFileDialog::tr("PNG Image (*.png)"));
    // A name typed without an ending gets this one: "plan" becomes "plan.png".
    dialog.setDefaultSuffix(QStringLiteral("png"));
    dialog.selectFile(suggestedName);
    dialog.setWindowModality(Qt::WindowModal);
    // Accepting without a selected file counts as cancelling.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front();
}
