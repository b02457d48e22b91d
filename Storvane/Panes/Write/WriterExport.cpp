// The Write pane's export: the panel with one format per export type, and the hand-over of the chosen
// file and type to the exporter.
#include "Writer.h"

#include "ExportPanel.h"

#include "Kit/Alerts/Alerts.h"

#include "Editor/EditorController.h"
#include "Editor/EditorPages.h"
#include "Import/EpubCoverChooser.h"
#include "Import/ExportSource.h"
#include "Import/Exporter.h"
#include "Model/Root.h"
#include "Package/PackageAssetLocator.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QPointer>

namespace {

// The formats of a book and of a screenplay, in the panel's order.
const std::vector<ExportPanel::Format> &formats(bool book)
{
    // Both lists are built once and handed out by reference. An entry's position is the index the
    // panel reports back, and it depends on the kind of document: index 1 is html for a book but
    // rtf for a screenplay.
    static const std::vector<ExportPanel::Format> bookFormats = {
        {QStringLiteral("rtf"), QStringLiteral("RTF (*.rtf)")},
        {QStringLiteral("html"), QStringLiteral("HTML (*.html)")},
        {QStringLiteral("epub"), QStringLiteral("EPUB (*.epub)")},
        {QStringLiteral("txt"), QStringLiteral("TXT (*.txt)")},
    };
    static const std::vector<ExportPanel::Format> screenplayFormats = {
        {QStringLiteral("fdx"), QStringLiteral("Final Draft (*.fdx)")},
        {QStringLiteral("rtf"), QStringLiteral("RTF (*.rtf)")},
        {QStringLiteral("html"), QStringLiteral("HTML (*.html)")},
        {QStringLiteral("fountain"), QStringLiteral("Fountain (*.fountain)")},
        {QStringLiteral("epub"), QStringLiteral("EPUB (*.epub)")},
        {QStringLiteral("txt"), QStringLiteral("TXT (*.txt)")},
    };
    return book ? bookFormats : screenplayFormats;
}

// What the exporter reads of the window: the shown revision's script, the package's assets, and the
// paper of the package's print settings (the revision's pages when those name none).
class WindowExportSource final : public ExportSource
{
public:
    // Holds the controller by reference, so a source may not outlive it; writeExport() keeps one
    // on the stack for a single export.
    explicit WindowExportSource(EditorController &controller)
        : m_controller(controller)
        , m_assets(controller.packageManager())
    {
    }

    BaseItem *rootItem() const override { return &m_controller.rootItem(); }
    bool actBased() const override { return m_controller.pageQueries().actBased(); }
    const AssetLocator *assets() const override { return &m_assets; }
    QSizeF paperSize() const override
    {
        // A default QSizeF is -1 by -1 and so not valid, which makes missing metadata and an unset
        // size take the same way to the controller's paper. A stored size of 0 by 0 would count as
        // valid and be used.
        PackageMetadata *metadata = m_controller.packageManager().metadata();
        const QSizeF printed = metadata ? metadata->size() : QSizeF();
        return printed.isValid() ? printed : QSizeF(m_controller.paperWidthPts(), m_controller.paperHeightPts());
    }

private:
    EditorController &m_controller;
    PackageAssetLocator m_assets;
};

// The answers the user gave before the book was written: no picture, or the picture picked for the cover.
class AnsweredCoverChooser final : public EpubCoverChooser
{
public:
    explicit AnsweredCoverChooser(std::optional<QString> cover)
        : m_cover(std::move(cover))
    {
    }

    // Both answers come from the one optional, so a cover is wanted exactly when there is a path
    // to give.
    bool wantsCover() override { return m_cover.has_value(); }
    std::optional<QString> selectCover() override { return m_cover; }

private:
    std::optional<QString> m_cover;
};

} // namespace

QStringList Writer::allowedTypes(bool book)
{
    // Taken from the same table that fills the panel, in the same order, so that an index from the
    // panel finds the type of the format shown there.
    QStringList types;
    for (const ExportPanel::Format &format : formats(book))
        types << format.type;
    return types;
}

ExportPanel *Writer::exportPanel() const
{
    return m_exportPanel;
}

void Writer::exportDocument()
{
    EditorController *controller = editorController();
    if (!controller || !m_window)
        return;
    // The panel is made on the first export and used again afterwards, so its callbacks are set
    // only once. They hold the pane through a QPointer and do nothing after it has been deleted.
    if (!m_exportPanel) {
        m_exportPanel = new ExportPanel(*m_window);
        QPointer<Writer> self(this);
        m_exportPanel->formatChosen = [self](int index) {
            if (self)
                self->selectFormat(index);
        };
        m_exportPanel->confirmed = [self](const QString &file, const QString &type) {
            if (self)
                self->exportTo(file, type);
        };
    }
    const QString name = controller->displayName.isEmpty() ? QCoreApplication::translate("Writer", "Untitled")
                                                           : controller->displayName;
    // Prepared on each opening, not only when the panel is made, because the formats follow the
    // kind of document and the display name may have changed since the last export.
    m_exportPanel->prepare(formats(controller->pageQueries().bookBased()), name);
    m_exportPanel->open();
}

void Writer::selectFormat(int index)
{
    EditorController *controller = editorController();
    if (!controller || !m_exportPanel)
        return;
    const QStringList types = allowedTypes(controller->pageQueries().bookBased());
    // An index outside the current document's list is ignored; for a book that is anything but 0
    // to 3.
    if (index < 0 || index >= types.size())
        return;
    m_exportPanel->setDefaultSuffix(types[index]);
    // An empty name field stays empty: the extension comes with the name on saving.
    const QString name = m_exportPanel->fileName();
    if (!name.isEmpty())
        m_exportPanel->setFileName(m_exportPanel->withExtension(name, types[index]));
}

void Writer::exportTo(const QString &file, const QString &type)
{
    if (!editorController())
        return;
    // Only an EPUB raises the question of a cover. The other types are written at once, without
    // one.
    if (type != QStringLiteral("epub")) {
        writeExport(file, type, std::nullopt);
        return;
    }
    // The alert answers through callbacks, so they keep their own copy of the file path and a
    // guarded pointer to the pane. Both answers end in writeExport(), the first by way of the
    // picture dialog.
    QPointer<Writer> self(this);
    Alerts::show(
        m_window, loc(LocalizedString::EPUB_EXPORT_MESSAGE_TEXT), loc(LocalizedString::EPUB_EXPORT_INFO),
        loc(LocalizedString::EPUB_EXPORT_WITH_COVER), loc(LocalizedString::EPUB_EXPORT_WITHOUT_COVER),
        [self, file] {
            if (self)
                self->selectEpubCover(file);
        },
        [self, file] {
            if (self)
                self->writeExport(file, QStringLiteral("epub"), std::nullopt);
        });
}

void Writer::selectEpubCover(const QString &file)
{
    auto *dialog = new QFileDialog(m_window, loc(LocalizedString::WRITE_EXPORT_SELECT_FILE));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // open() returns at once and the result arrives with finished(), so the dialog can't live on
    // the stack; it deletes itself after closing.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(QStringLiteral("*.jpg *.png"));
    dialog->setSizeGripEnabled(true);
    QPointer<Writer> self(this);
    // finished() also comes when the dialog is cancelled. The book is then still written, only
    // without a cover. The result is tested as well as the list, since a cancelled dialog may
    // still report a selected file.
    QObject::connect(dialog, &QDialog::finished, dialog, [self, dialog, file](int result) {
        const QStringList picked = dialog->selectedFiles();
        if (self)
            self->writeExport(file, QStringLiteral("epub"),
                              result == QDialog::Accepted && !picked.isEmpty() ? std::optional<QString>(picked.front())
                                                                               : std::nullopt);
    });
    dialog->open();
}

void Writer::writeExport(const QString &file, const QString &type, const std::optional<QString> &cover)
{
    EditorController *controller = editorController();
    if (!controller)
        return;
    const WindowExportSource source(*controller);
    Exporter exporter(file, source);
    // The exporter gets the chooser by pointer, so the chooser has to live until doExport() has
    // returned. It answers from what the user already chose, so no dialog has to open while the
    // book is being written.
    AnsweredCoverChooser coverChooser(cover);
    exporter.setEpubCoverChooser(&coverChooser);
    const ExportResult exported = exporter.doExport(type);
    // A failure shows the error's message, a success with warnings shows them one to a line, and a
    // success without warnings says nothing.
    if (!exported.ok()) {
        Alerts::showNotice(m_window, QCoreApplication::translate("Writer", "The script could not be exported."),
                           exported.error().message(), loc(LocalizedString::WRITE_ALERT_OK), std::nullopt);
    } else if (!exported.value().warnings.isEmpty()) {
        // The file was written without what the warnings name (a figure whose picture is gone): the
        // writer has to know before handing it on.
        Alerts::showNotice(m_window,
                           QCoreApplication::translate("Writer", "Parts of the script could not be exported."),
                           exported.value().warnings.join(u'\n'), loc(LocalizedString::WRITE_ALERT_OK), std::nullopt);
    }
}
