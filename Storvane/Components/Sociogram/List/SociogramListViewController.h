#pragma once

#include "Kit/Lists/EmbeddedListViewController.h"
#include "Kit/Lists/ListViewDelegate.h"

#include "Model/Sociogram.h"

#include <QImage>

#include <functional>

class SelectionObjects;

// The sociogram list of the sociogram screen: the shown revision's sociograms, oldest first, found by
// their search text, with create and destroy buttons and a gear menu per row (duplicate, save the
// picture, delete). A chosen row shows its sociogram on tab 0 of the inspector.
class OrganizeSociogramListDelegate final : public ListViewDelegate<Sociogram>
{
public:
    OrganizeSociogramListDelegate(EditorController &controller, PackageManager &packageManager,
                                  SelectionObjects &selectionObjects, QWidget *parentView = nullptr);

    // The gear menu's entries; each gets the row's sociogram.
    std::function<void(Sociogram *)> whenAction = [](Sociogram *) {};
    std::function<void(Sociogram *)> saveAction = [](Sociogram *) {};
    std::function<void(Sociogram *)> deleteAction = [](Sociogram *) {};

    std::vector<ListViewDelegateAttribute> with() override
    {
        return {ListViewDelegateAttribute::filter, ListViewDelegateAttribute::createAndDestroy};
    }
    bool isWeaklyAccented() override { return false; }
    std::optional<QImage> icon(Sociogram *element) override;
    std::optional<QString> noIcon() override { return QStringLiteral("IconSmallSociogram"); }
    QString labelValue(Sociogram *element) override;
    bool shouldBeShown(Sociogram *element, const QString &string) override;
    bool isSmaller(Sociogram *element, Sociogram *than) override;
    bool showActionsGear() override { return true; }
    std::vector<Action> actions(Sociogram *element) override;
    Sociogram *selectedElement() override;
    bool lineOnMiddle() override { return false; }
    SelectionObjectsKind selectionObjectsKind() override { return SelectionObjectsKind::sociogram; }
    void selected(Sociogram *element) override;
    // A new sociogram of the shown revision, named by the unnamed text with a counter when that is taken;
    // one undo step; shown at once.
    Sociogram *create() override;
    // Selects the row after the destroyed one (the one before when it was the last, none when it was the
    // only one), then deletes the sociogram with its nodes and relations.
    void destroy(ListView<Sociogram> &listView, Sociogram *element) override;

    // "IconSmallSociogram": three small discs joined by lines, drawn in code in the appearance's ink.
    static QImage iconSmallSociogram(bool dark);

private:
    void show(Sociogram *sociogram);

    SelectionObjects &m_selection;
};

// Embeds the sociogram list; reload(revision) shows another revision's sociograms and selects the first.
class SociogramListViewController final : public ReportListViewController<Sociogram>
{
    Q_OBJECT

public:
    explicit SociogramListViewController(QWidget *parent = nullptr);

    OrganizeSociogramListDelegate *delegate() const;
};
