#pragma once

#include "Panes/Analyze/CommonClasses/AnalyzeGenericReporterViewController.h"
#include "Panes/Analyze/CommonClasses/AnalyzeGenericViewController.h"

#include <functional>

class Revision;

// The report panel of a report about the whole revision the window edits (cast, scenes): always shown,
// whatever is selected, with wide side margins.
class AnalyzeDocumentReporterViewController final : public AnalyzeGenericReporterViewController
{
    Q_OBJECT

public:
    // The kind's reporter: the whole page for the panel (its view), the filters, the window's revision and
    // page labels as its document and the revision (both null when no window edits the document).
    using Page = std::function<std::optional<QString>(QObject *view, const FilterObject &filters,
                                                      const ReportController *document, bool dark,
                                                      Revision *revision)>;

    AnalyzeDocumentReporterViewController(const QString &name, Page page,
                                          std::unique_ptr<ReportRenderer> renderer = nullptr,
                                          QWidget *parent = nullptr);

    bool alwaysShow() const override { return true; }
    bool somethingToShow(const Elements &) const override { return true; }
    qreal sideMargin() const override { return 125; }
    std::optional<QString> generateHTML(const Elements &elements, const FilterObject &filters,
                                        PackageManager *packageManager, EditorController *controller,
                                        bool dark) override;

private:
    Page m_page;
};

// A group whose report is about the whole revision the window edits: no list, the text size filter
// panel, and the report built again every time the tab is shown. The cast group counts every character;
// the scenes group (sections in a book) lists every scene with its cast and page.
class AnalyzeDocumentViewController final : public AnalyzeGenericViewController
{
    Q_OBJECT

public:
    // What sets one such group apart.
    struct Kind
    {
        QString name; // the group's interface name
        QString key; // where the filter settings are stored (keyNameForSerialisation)
        QString reportName; // the report panel's object name
        AnalyzeDocumentReporterViewController::Page page;
    };
    static Kind cast();
    static Kind scenes();

    AnalyzeDocumentViewController(const AnalyzeGroupContext &context, const Kind &kind, QWidget *parent = nullptr);

    QString keyNameForSerialisation() const override { return m_key; }
    void viewDidAppear() override;

private:
    QString m_key;
};
