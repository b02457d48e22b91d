/*
 * Keeps the name in a save dialog in step with the chosen export format. prepare() turns the
 * formats into name filters in the same order, so a filter's position is also the index into
 * m_formats. accept() corrects the extension before the base class confirms, and the accepted
 * signal then reports the file and its type.
 */
#include "ExportPanel.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

ExportPanel::ExportPanel(QWidget &window)
    : QFileDialog(&window)
{
    setObjectName(QStringLiteral("ExportPanel"));
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setWindowModality(Qt::WindowModal);
    setLabelText(QFileDialog::FileType, QStringLiteral("Format:"));
    connect(this, &QFileDialog::filterSelected, this, [this](const QString &filter) {
        const int index = int(nameFilters().indexOf(filter));
        if (index >= 0 && formatChosen)
            formatChosen(index);
    });
    connect(this, &QDialog::accepted, this, [this] {
        const int index = formatIndex();
        const QStringList files = selectedFiles();
        if (index >= 0 && !files.isEmpty() && confirmed)
            confirmed(files.front(), m_formats[std::size_t(index)].type);
    });
}

void ExportPanel::prepare(const std::vector<Format> &formats, const QString &name)
{
    // Stored before the name is set, because withExtension() compares against these types.
    m_formats = formats;
    QStringList titles;
    for (const Format &format : formats)
        titles << format.title;
    setNameFilters(titles);
    if (formats.empty())
        return;
    selectNameFilter(titles.front());
    setDefaultSuffix(formats.front().type);
    setFileName(withExtension(name, formats.front().type));
}

int ExportPanel::formatIndex() const
{
    return int(nameFilters().indexOf(selectedNameFilter()));
}

QString ExportPanel::fileName() const
{
    // With an empty name field the dialog answers its folder.
    const QStringList files = selectedFiles();
    if (files.isEmpty())
        return {};
    const QFileInfo file(files.front());
    return file.isDir() ? QString() : file.fileName();
}

void ExportPanel::setFileName(const QString &name)
{
    // The dialog leaves a focused name field as it is; the user is done typing once this is called.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    selectFile(name);
}

QString ExportPanel::withExtension(const QString &name, const QString &type) const
{
    QString base = name;
    const qsizetype dot = name.lastIndexOf(u'.');
    // A leading dot does not count as the start of an extension: for "txt", "scene.FDX" becomes
    // "scene.txt" if "fdx" is among the formats, while ".fdx" becomes ".fdx.txt".
    if (dot > 0) {
        const QString extension = name.mid(dot + 1);
        for (const Format &format : m_formats) {
            if (extension.compare(format.type, Qt::CaseInsensitive) == 0) {
                base = name.left(dot);
                break;
            }
        }
    }
    return base + u'.' + type;
}

void ExportPanel::accept()
{
    const int index = formatIndex();
    if (index >= 0 && !fileName().isEmpty()) {
        // The whole path, so that a folder typed before the name stays.
        const QFileInfo file(selectedFiles().front());
        // The default suffix stays that of the first format, so with "fdx" first and "txt" chosen,
        // a typed "Draft" is answered as "Draft.fdx" and becomes "Draft.txt" here.
        const QString fitting = withExtension(file.fileName(), m_formats[std::size_t(index)].type);
        if (fitting != file.fileName())
            setFileName(file.dir().filePath(fitting));
    }
    QFileDialog::accept();
}
