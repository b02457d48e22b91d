#pragma once

#include "EntityDetailsPane.h"

#include "Model/Props.h"

class WritePropsListDelegate;

// The props pane of the inspector ("WriteProps"): the props of the shown revision above and the selected
// prop below: picture, name and description. The name is written as typed, without a rename step. The
// selected prop is the first prop the Write pane's selection objects hold under the kind props; on
// appearing without one the pane selects the first listed prop.
class WritePropsViewController final : public EntityDetailsPane<Props>
{
    Q_OBJECT

public:
    WritePropsViewController();
    ~WritePropsViewController() override;

    Props *selectedProps() const { return selectedEntity(); }

    void revisionChanged() override;
    void selectionChanged(BaseItem *item, BaseItem *oldItem) override;

    // --- The parts, for the list delegate, the tests and the screens
    WritePropsListDelegate *propsDelegate() const { return m_propsDelegate; }
    BoundTextView *propsDescription() const { return m_description; }
    BoundTextField *propsName() const { return m_name; }
    SVImageView *propsImage() const { return m_image; }
    QWidget *scrollView() const { return m_details; }

    static QString splitKeyName() { return QStringLiteral("props"); }

protected:
    std::unique_ptr<ListViewDelegate<Props>> makeDelegate(EditorController &editor,
                                                          PackageManager &packageManager) override;
    void viewWillAppear() override;

private:
    WritePropsListDelegate *m_propsDelegate = nullptr; // owned by the list
};
