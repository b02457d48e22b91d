#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The Write pane's export panel: a save panel shown as a sheet (a window-modal, non-native file dialog)
// whose "Format:" box is the dialog's list of name filters, one per export type. The file name follows
// the chosen format: when the format changes the dialog puts its extension in place of what follows the
// name's last dot (a name without one gets it added), and when the user saves an export extension that
// does not fit is replaced, so the file written always carries the extension of what it holds. A typed
// extension never picks the format. Made once per pane and prepared anew for each export. Main thread
// only.
class ExportPanel final : public QFileDialog
{
public:
    struct Format
    {
        QString type;  // the extension and the exporter's format name ("fdx")
        QString title; // the filter's text ("Final Draft (*.fdx)")
    };

    explicit ExportPanel(QWidget &window);

    // The next export: the formats in order, the first chosen, the name field reading `name` with the
    // first format's extension.
    void prepare(const std::vector<Format> &formats, const QString &name);

    const std::vector<Format> &formats() const { return m_formats; }
    // The position of the chosen format; -1 before prepare().
    int formatIndex() const;
    // The name in the name field, without its folder; empty while the field is empty.
    QString fileName() const;
    void setFileName(const QString &name);

    // `name` with the extension of `type`: an extension of one of the panel's types is replaced (case
    // aside), any other part after a dot is kept ("Draft 1.5" gives "Draft 1.5.txt").
    QString withExtension(const QString &name, const QString &type) const;

    // The user chose the format at the position in the box.
    std::function<void(int index)> formatChosen;
    // The user saved: the file (its extension that of the type) and the chosen type.
    std::function<void(const QString &file, const QString &type)> confirmed;

    // Save: the name takes the chosen format's extension, then the dialog confirms as usual (asking
    // before it replaces an existing file).
    void accept() override;

private:
    std::vector<Format> m_formats;
};
