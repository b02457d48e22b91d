/*
 * Shows Qt's file dialog so that a package folder counts as a file. Entering such a folder and
 * accepting it while selected both store its path in m_package, which chosen() prefers over the
 * dialog's own selection. The result reaches the caller through the finished signal, after
 * chooseFile() has returned.
 */
#include "Shell/Document/FileChooser.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

namespace {

// A file dialog that accepts a package folder as its choice: entering one (a double click, Return, a
// typed path) or accepting with one selected ends the dialog with that folder.
class PackageAwareDialog final : public QFileDialog
{
public:
    explicit PackageAwareDialog(QWidget *parent) : QFileDialog(parent)
    {
        setOption(QFileDialog::DontUseNativeDialog);
        setFileMode(QFileDialog::ExistingFile);
        setAcceptMode(QFileDialog::AcceptOpen);
        connect(this, &QFileDialog::directoryEntered, this, [this](const QString &folder) {
            if (!isPackagePath(folder))
                return;
            m_package = QFileInfo(folder).absoluteFilePath();
            // Back to where the package lies, so a later panel does not start inside it.
            setDirectory(QFileInfo(m_package).absolutePath());
            done(QDialog::Accepted);
        });
    }

    std::optional<QString> chosen() const
    {
        // A package comes first, because the dialog has moved to the parent folder by then and its
        // selection need not name the package.
        if (!m_package.isEmpty())
            return m_package;
        const QStringList files = selectedFiles();
        if (files.isEmpty() || files.front().isEmpty())
            return std::nullopt;
        return files.front();
    }

    // QFileDialog::accept() would enter a selected folder instead of ending, so for a package the
    // call goes straight to QDialog::accept().
    void accept() override
    {
        const QStringList files = selectedFiles();
        if (!files.isEmpty() && isPackagePath(files.front()) && QFileInfo(files.front()).isDir()) {
            m_package = QFileInfo(files.front()).absoluteFilePath();
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }

private:
    QString m_package;
};

} // namespace

bool isPackagePath(const QString &path)
{
    // Looks at the name only, not at the disk: "/plays/Hamlet.STORVANE//" loses both slashes and
    // matches.
    QString trimmed = path;
    while (trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    return trimmed.endsWith(QStringLiteral(".storvane"), Qt::CaseInsensitive);
}

void FileDialogChooser::chooseFile(QWidget *parent, const Request &request, Completion done)
{
    auto *dialog = new PackageAwareDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(request.message);
    dialog->setLabelText(QFileDialog::LookIn, request.message);
    // The extensions "fdx" and "fountain" become the single filter "*.fdx *.fountain".
    if (!request.extensions.isEmpty()) {
        QStringList patterns;
        for (const QString &extension : request.extensions)
            patterns << QStringLiteral("*.") + extension;
        dialog->setNameFilter(patterns.join(QLatin1Char(' ')));
    }
    QPointer<PackageAwareDialog> guard(dialog);
    QObject::connect(dialog, &QDialog::finished, dialog, [guard, done = std::move(done)](int result) {
        // A dialog already destroyed has no choice to read, so the completion is not called then.
        if (!guard)
            return;
        done(result == QDialog::Accepted ? guard->chosen() : std::nullopt);
    });
    dialog->open();
}
