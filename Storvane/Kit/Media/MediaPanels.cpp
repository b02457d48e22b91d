/*
 * Builds a new QFileDialog for each request, sets it up either to open one existing picture or to
 * name a PNG file, and passes it to run(), which shows it and returns at once. The answer arrives
 * later through the dialog's finished signal. The object behind standard() has no fields, so
 * requests share no state.
 */
#include "Kit/Media/MediaPanels.h"

#include "Services/Localization.h"

#include <QFileDialog>

namespace {

class DialogMediaPanels final : public MediaPanels
{
public:
    void chooseImage(QWidget *window, Done done) override
    {
        auto *dialog = new QFileDialog(window, loc(LocalizedString::ABSTRACT_EDITOR_LABELS_CHOSE_IMAGE));
        dialog->setLabelText(QFileDialog::Accept, loc(LocalizedString::ABSTRACT_EDITOR_SELECT_IMAGE));
        dialog->setLabelText(QFileDialog::FileName, loc(LocalizedString::ABSTRACT_EDITOR_LABELS_CHOSE_IMAGE_SUBTITLE));
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setNameFilter(QStringLiteral("*.png *.jpg *.jpeg *.tiff *.pdf"));
        dialog->setSizeGripEnabled(true);
        run(dialog, std::move(done));
    }

    void chooseSaveFile(QWidget *window, Done done) override
    {
        auto *dialog = new QFileDialog(window);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setNameFilter(QStringLiteral("*.png"));
        // Typing "sketch" yields sketch.png; a name that already has a suffix keeps it.
        dialog->setDefaultSuffix(QStringLiteral("png"));
        run(dialog, std::move(done));
    }

private:
    static void run(QFileDialog *dialog, Done done)
    {
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        // The dialog deletes itself once closed, so no caller has to own it.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowModality(Qt::WindowModal);
        // finished follows a cancel as well as an accept, so both reach done.
        QObject::connect(dialog, &QDialog::finished, dialog, [dialog, done = std::move(done)](int result) {
            const QStringList files = dialog->selectedFiles();
            done(result == QDialog::Accepted && !files.isEmpty() ? std::optional<QString>(files.front()) : std::nullopt);
        });
        dialog->open();
    }
};

} // namespace

MediaPanels &MediaPanels::standard()
{
    static DialogMediaPanels panels;
    return panels;
}
