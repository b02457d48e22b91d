#include "Shell/Document/SaveLocationDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

std::optional<QString> chooseDocumentSaveLocation(QWidget *parent, const QString &name, const QString &folder)
{
    const QString start = folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) : folder;
    QFileDialog dialog(parent, QString(), start, QStringLiteral("Storvane documents (*.storvane)"));
    dialog.setObjectName(QStringLiteral("SaveLocationDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("storvane"));
    dialog.selectFile(name + QStringLiteral(".storvane"));
    const QString ending = QStringLiteral(".storvane");
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        const QString chosen = QDir::cleanPath(dialog.selectedFiles().constFirst());
        if (chosen.endsWith(ending))
            return chosen;
        // The dialog adds the ending only to a name without a dot ("Draft 2.1" keeps its "1"). Added here,
        // a name that is already taken is shown again, so that the dialog asks before replacing it.
        const QString completed = chosen + ending;
        if (!QFileInfo::exists(completed))
            return completed;
        dialog.selectFile(completed);
    }
}
