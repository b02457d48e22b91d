#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// The panel in which the user picks one file to open or import. The document controller asks through
// this interface only, so tests answer in place of a person.
class FileChooser
{
public:
    struct Request
    {
        // Shown above the list.
        QString message;
        // The extensions offered (without dot, any case matches); empty offers every file.
        QStringList extensions;
    };
    // The chosen file, or none when the panel was cancelled or gave no file.
    using Completion = std::function<void(std::optional<QString> path)>;

    virtual ~FileChooser() = default;

    // Shows the panel over `parent` (may be null) without blocking; `done` runs once, on the main thread.
    virtual void chooseFile(QWidget *parent, const Request &request, Completion done) = 0;
};

// The panel of the application: a non-native file dialog in which a document package (a folder whose
// name ends in ".storvane") is chosen like a file and never entered.
class FileDialogChooser final : public FileChooser
{
public:
    void chooseFile(QWidget *parent, const Request &request, Completion done) override;
};

// Whether the path names a document package by its name (the extension in any case).
bool isPackagePath(const QString &path);
