#pragma once

#include "Foundation/Result.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Charakter;
class EditorController;
struct PrintInfo;
class PrintView;
class QPrinter;

// One print job of the script: a print view joined to the editor controller, restricted as asked, with a
// page view for every page it prints; the printer it prints on (seeded from the document's print
// settings), or the PDF file it writes. The view leaves the controller's delegates when the operation
// goes. The controller must outlive the operation. Main thread only.
class PrintOperation
{
public:
    // `withChars` not empty restricts the job to the pages of those characters; else `onlyMods` to the
    // pages with changes; else every page is printed.
    PrintOperation(EditorController &controller, const std::vector<Charakter *> &withChars, bool onlyMods,
                   std::optional<QString> toFile);
    ~PrintOperation();
    PrintOperation(const PrintOperation &) = delete;
    PrintOperation &operator=(const PrintOperation &) = delete;

    PrintView &printView() const { return *m_view; }
    const std::optional<QString> &file() const { return m_file; }
    // The printer of a job without file, made on first use: the document's printer, copies, collation
    // and paper as its print settings say (absent ones keep the printer's own).
    QPrinter &printer();

    // Prints every page of the view: into the file when there is one, else on the printer. Then runs
    // `completion`, whatever the outcome.
    [[nodiscard]] Result<void, Failure> run();
    std::function<void()> completion;

    // Gives the printer what the settings hold (see printer()).
    static void seed(QPrinter &printer, const PrintInfo &settings);

private:
    EditorController &m_controller;
    std::unique_ptr<PrintView> m_view;
    std::unique_ptr<QPrinter> m_printer;
    std::optional<QString> m_file;
};
