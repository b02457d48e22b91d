#include "Components/Sociogram/Page/SociogramSaveChooser.h"

#include <QFileDialog>

namespace {

class SociogramSaveDialogChooser final : public SociogramSaveChooser
{
public:
    std::optional<QString> chooseFile(QWidget *window, const QString &suggestedName) override
    {
        QFileDialog dialog(window);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilter(QFileDialog::tr("PNG Image (*.png)"));
        dialog.setDefaultSuffix(QStringLiteral("png"));
        dialog.selectFile(suggestedName);
        dialog.setWindowModality(Qt::WindowModal);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().front();
    }
};

SociogramSaveChooser *sociogramSaveChooserOverride = nullptr;

} // namespace

SociogramSaveChooser &SociogramSaveChooser::shared()
{
    static SociogramSaveDialogChooser dialogChooser;
    return sociogramSaveChooserOverride ? *sociogramSaveChooserOverride : dialogChooser;
}

void SociogramSaveChooser::setShared(SociogramSaveChooser *chooser)
{
    sociogramSaveChooserOverride = chooser;
}
