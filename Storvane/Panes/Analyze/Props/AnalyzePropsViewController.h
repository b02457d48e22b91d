#pragma once

#include "Panes/Analyze/CommonClasses/AnalyzeListDelegate.h"
#include "Panes/Analyze/CommonClasses/AnalyzeElementGroupViewController.h"
#include "Panes/Analyze/CommonClasses/AnalyzeGroupContext.h"

#include "Model/Props.h"

#include <functional>

class PropsListViewController;

// The props list of the props group: sorted by name regardless of case (unnamed props first, listed as
// "E1112"), then by creation and identity so equal names never swap between reloads; searchable; at
// least one prop stays selected while there are any. It has no create button.
class AnalyzePropsListDelegate final : public AnalyzeListDelegate<Props>
{
public:
    AnalyzePropsListDelegate(EditorController &controller, SelectionObjects *selectionObjects, QWidget *parentView,
                             PackageManager &packageManager);

    SelectionObjectsKind selectionObjectsKind() override { return SelectionObjectsKind::organizeProps; }
    bool isSmaller(Props *element, Props *than) override;
    Props *create() override;
    void destroy(ListView<Props> &listView, Props *element) override;
    ListCardinality cardinality() override { return {1, 0}; }
    std::optional<QString> noIcon() override { return QStringLiteral("IconSmallProps"); }
    QString labelValue(Props *element) override;
};

// The props group: the props list, the props report and its options.
class AnalyzePropsViewController final : public AnalyzeElementGroupViewController
{
    Q_OBJECT

public:
    explicit AnalyzePropsViewController(const AnalyzeGroupContext &context, QWidget *parent = nullptr);

    static Kind kind();

    // Owned by the list.
    AnalyzePropsListDelegate *listViewD() const { return m_listDelegate; }
    PropsListViewController *propsList() const { return m_list; }

    ManagedObject *firstElement() const override;

private:
    PropsListViewController *m_list = nullptr;
    AnalyzePropsListDelegate *m_listDelegate = nullptr;
};
