#pragma once

#include "EntityListDelegate.h"

#include "Model/Props.h"

class WritePropsViewController;

// The list of the props pane: the props of the shown revision, those linked to the paragraph at the
// caret first, then by name as stored (a prop without name first), then by creation and identity, so
// that the order is total. Create and delete work only while the newest revision is shown; a prop is
// deleted at once, without a question.
class WritePropsListDelegate final : public EntityListDelegate<Props>
{
public:
    WritePropsListDelegate(EditorController &controller, PackageManager &packageManager,
                           SelectionObjects *selectionObjects, WritePropsViewController &propsController,
                           QWidget *window);

    bool isSmaller(Props *element, Props *than) override;
    void destroy(ListView<Props> &listView, Props *element) override;
    std::shared_ptr<ListRowView> view(ListView<Props> &listView, Props *element, QSizeF bounds, int row) override;
    std::optional<QString> noIcon() override { return QStringLiteral("IconSmallProps"); }
    std::optional<QImage> secondaryIcon(Props *element) override;
    QString labelValue(Props *element) override;
    SelectionObjectsKind selectionObjectsKind() override { return SelectionObjectsKind::props; }

protected:
    Props *createAtCaret() override;
};
