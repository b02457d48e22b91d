#pragma once

#include "InspectorPaneController.h"

class BoundTextField;
class BoundTextView;
class GrowableScrollView;
class Props;
class SVImageView;
class WritePropsListDelegate;

template<class T>
class ListView;

// The props pane of the inspector ("WriteProps"): the props of the shown revision above and the selected
// prop below: picture, name and description. The name is written as typed, without a rename step. The
// selected prop is the first prop the Write pane's selection objects hold under the kind props; on
// appearing without one the pane selects the first listed prop.
class WritePropsViewController final : public InspectorPaneController
{
    Q_OBJECT

public:
    WritePropsViewController();
    ~WritePropsViewController() override;

    Props *selectedProps() const;
    // Binds the detail area to the selected prop.
    void selected();
    // Brings picture, visibility and editability of the detail area up to date.
    void refreshBottom();
    // The picture well stored a dropped picture under this asset name: it becomes the first picture.
    void addImage(const QString &fileName);
    // Shows the selected prop in the Organize pane.
    void go();

    void revisionChanged() override;
    void selectionChanged(BaseItem *item, BaseItem *oldItem) override;
    void coreDataChanged(const CoreDataNotificationObject &info) override;
    void selectFirst() override;
    void selectionObjectsDidChange(SelectionObjectsCategory category, SelectionObjectsKind kind,
                                   const SelectedObjects &objects, bool comesFromDirectUserInteraction) override;

    // --- The parts, for the list delegate, the tests and the screens
    WritePropsListDelegate *propsDelegate() const { return m_propsDelegate; }
    ListView<Props> *listView() const { return m_listView; }
    BoundTextView *propsDescription() const { return m_propsDescription; }
    BoundTextField *propsName() const { return m_propsName; }
    SVImageView *propsImage() const { return m_propsImage; }
    QWidget *scrollView() const { return m_scrollView; }
    QSplitter *splitView() const { return m_splitView; }

    static QString splitKeyName() { return QStringLiteral("props"); }

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewWillDisappear() override;

private:
    void selectProps(Props *props, bool forceDelegation);

    WritePropsListDelegate *m_propsDelegate = nullptr; // owned by the list
    ListView<Props> *m_listView = nullptr;              // a child of the view
    BoundTextView *m_propsDescription = nullptr;
    SVImageView *m_propsImage = nullptr;
    BoundTextField *m_propsName = nullptr;
    QWidget *m_scrollView = nullptr;
    QSplitter *m_splitView = nullptr;
    GrowableScrollView *m_growableScrollView = nullptr;
};
