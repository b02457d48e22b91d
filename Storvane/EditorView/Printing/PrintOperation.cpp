/*
 * Joins a print view, its restriction and its destination into one job. The constructor sets the
 * restriction before the view first works out its pages, because that list is cached. run() sends
 * the view through the page loop, either into the PDF file or onto the printer that printer()
 * makes and seeds on first use, and then calls the completion.
 */
#include "PrintOperation.h"

#include "PrintPages.h"
#include "PrintView.h"

#include "Editor/EditorController.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "Services/PrintInfo.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

PrintOperation::PrintOperation(EditorController &controller, const std::vector<Charakter *> &withChars,
                               bool onlyMods, std::optional<QString> toFile)
    : m_controller(controller)
    , m_view(std::make_unique<PrintView>(controller, controller.packageManager()))
    , m_file(std::move(toFile))
{
    if (!withChars.empty()) {
        m_view->onlyPagesWithCharacters = true;
        m_view->onlyPagesWithTheseCharacters = withChars;
    }
    m_view->onlyPagesWithChanges = onlyMods;
    m_view->attach();
    m_view->buildPageViews();
}

PrintOperation::~PrintOperation() = default;

QPrinter &PrintOperation::printer()
{
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // Points as device units, the resolution the layout measures text at: the page drawing then
        // sets its lines on the printer, in the preview and in a PDF alike.
        m_printer->setResolution(72);
        m_printer->setDocName(m_controller.displayName);
        if (PackageMetadata *metadata = m_controller.packageManager().metadata())
            seed(*m_printer, metadata->printInfo());
    }
    return *m_printer;
}

void PrintOperation::seed(QPrinter &printer, const PrintInfo &settings)
{
    // A saved printer that is not installed here is passed over. The name is set before the
    // layout, which is built on the layout the printer has by then.
    if (settings.printerName && QPrinterInfo::availablePrinterNames().contains(*settings.printerName))
        printer.setPrinterName(*settings.printerName);
    printer.setPageLayout(settings.pageLayout(printer.pageLayout()));
    // Zero, negative or absent copies leave the printer's own count; 5000 becomes 999, limited
    // before the narrowing to int.
    if (settings.copies && *settings.copies > 0)
        printer.setCopyCount(int(std::min<qint64>(*settings.copies, 999)));
    if (settings.mustCollate)
        printer.setCollateCopies(*settings.mustCollate);
}

Result<void, Failure> PrintOperation::run()
{
    // The restriction may have changed since the constructor ran, and the page loop skips a page
    // that has no view.
    m_view->buildPageViews();
    Result<void, Failure> printed = m_file ? PrintPages::printToPdfFile(*m_view, *m_file, m_controller.displayName)
                                           : PrintPages::print(printer(), *m_view);
    if (completion)
        completion();
    return printed;
}
