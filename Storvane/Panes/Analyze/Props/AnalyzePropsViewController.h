#pragma once

#include "Kit/Lists/ListViewDelegate.h"
#include "Panes/Analyze/CommonClasses/AnalyzeGenericFilterViewController.h"
#include "Panes/Analyze/CommonClasses/AnalyzeGenericReporterViewController.h"
#include "Panes/Analyze/CommonClasses/AnalyzeGenericViewController.h"
#include "Panes/Analyze/CommonClasses/AnalyzeGroupContext.h"
#include "Panes/Analyze/Characters/AnalyzeCharactersViewController.h"

#include "Model/Props.h"

#include <functional>

class PropsListViewController;

// The props list of the props group: sorted by name regardless of case (unnamed props first, listed as
// "E1112"), then by creation and identity so equal names never swap between reloads; searchable; at
// least one prop stays selected while there are any. It has no create button.
class AnalyzePropsListDelegate final : public ListViewDelegate<Props>
{
public:
    AnalyzePropsListDelegate(EditorController &controller, SelectionObjects *selectionObjects, QWidget *parentView,
                             PackageManager &packageManager);

    // Called on a double click.
    std::function<void(Props *)> action = [](Props *) {};

    bool isWeaklyAccented() override { return false; }
    std::vector<ListViewDelegateAttribute> with() override
    {
        return {ListViewDelegateAttribute::filter, ListViewDelegateAttribute::bottomLine};
    }
    bool lineOnTop() override { return true; }
    bool lineOnMiddle() override { return false; }
    std::shared_ptr<ListRowView> view(ListView<Props> &listView, Props *element, QSizeF bounds, int row) override;
    void reuse(ListRowView &rowView, Props *element, int row) override;
    SelectionObjectsKind selectionObjectsKind() override { return SelectionObjectsKind::organizeProps; }
    bool acceptsDoubleClick() override { return true; }
    void doubleClicked(Props *element, ListRowView *row) override;
    bool shouldBeShown(Props *element, const QString &string) override;
    bool isSmaller(Props *element, Props *than) override;
    Props *create() override;
    void destroy(ListView<Props> &listView, Props *element) override;
    ListCardinality cardinality() override { return {1, 0}; }
    int rowNumber(QWidget *view) override;
    std::optional<QImage> icon(Props *element) override;
    std::optional<QString> noIcon() override { return QStringLiteral("IconSmallProps"); }
    QString labelValue(Props *element) override;
};

// The options of the props report: the shared controls and summary, description and web links.
class AnalyzePropsFilterViewController final : public AnalyzeGenericFilterViewController
{
    Q_OBJECT

public:
    explicit AnalyzePropsFilterViewController(QWidget *parent = nullptr);

    QCheckBox *summary() const { return m_summary; }
    QCheckBox *chDescription() const { return m_chDescription; }
    QCheckBox *webLinks() const { return m_webLinks; }

    void adaptTo(bool bookBased);

    FilterObject filters() const override;
    // As the characters panel restores: nothing for a configuration that is not a JSON object, the
    // current text size without a whole one, one scene detail always chosen.
    void restore(const QByteArray &configuration) override;

private:
    QCheckBox *m_summary = nullptr;
    QCheckBox *m_chDescription = nullptr;
    QCheckBox *m_webLinks = nullptr;
};

class AnalyzePropsReporterViewController final : public AnalyzeGenericReporterViewController
{
    Q_OBJECT

public:
    explicit AnalyzePropsReporterViewController(std::unique_ptr<ReportRenderer> renderer = nullptr,
                                                QWidget *parent = nullptr);

    std::optional<QString> generateHTML(const Elements &elements, const FilterObject &filters,
                                        PackageManager *packageManager, EditorController *controller,
                                        bool dark) override;
    Message messageText(const Elements &allElements, const Elements &selectedElements) const override;

private:
    AnalyzeElementReportAssets m_assets;
};

// The props group: the props list, the props report and its options.
class AnalyzePropsViewController final : public AnalyzeGenericViewController
{
    Q_OBJECT

public:
    explicit AnalyzePropsViewController(const AnalyzeGroupContext &context, QWidget *parent = nullptr);

    // Owned by the list.
    AnalyzePropsListDelegate *listViewD() const { return m_listDelegate; }
    PropsListViewController *propsList() const { return m_list; }

    QString keyNameForSerialisation() const override { return QStringLiteral("_apvc"); }
    SelectionObjectsKind selectionObjectsKind() const override { return SelectionObjectsKind::organizeProps; }
    ManagedObject *firstElement() const override;
    void viewDidAppear() override;

private:
    PropsListViewController *m_list = nullptr;
    AnalyzePropsListDelegate *m_listDelegate = nullptr;
};
