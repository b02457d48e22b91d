#pragma once

#include "Kit/Lists/ListViewDelegate.h"

#include "Model/Charakter.h"

#include <QPointer>

#include <functional>

class OrganizeCharactersViewController;

// The character list of the characters page: the revision's characters by their names in capitals
// (created earlier first among equal names), searchable, renamed in place, with create and destroy
// buttons. A new character's name is typed at once in the page's name field; a character that still
// speaks in the script is not deleted, an alert says how often it speaks. Each row offers the jump to
// the character in the Analyze pane; the touch strip has one button per listed character.
class OrganizerCharactersListDelegate final : public ListViewDelegate<Charakter>
{
public:
    OrganizerCharactersListDelegate(EditorController &controller, SelectionObjects *selectionObjects,
                                    QWidget *parentView, PackageManager &packageManager,
                                    OrganizeCharactersViewController *master);

    std::function<void(Charakter *)> action = [](Charakter *) {};
    QPointer<OrganizeCharactersViewController> master;

    std::vector<ListViewDelegateAttribute> with() override
    {
        return {ListViewDelegateAttribute::filter, ListViewDelegateAttribute::createAndDestroy};
    }
    SelectionObjectsKind selectionObjectsKind() override { return SelectionObjectsKind::character; }
    bool lineOnMiddle() override { return false; }
    bool isWeaklyAccented() override { return false; }
    bool shouldBeShown(Charakter *element, const QString &string) override;
    bool isSmaller(Charakter *element, Charakter *than) override;
    // The controller's new character at the caret; the master's name field takes the focus on the next
    // turn of the main queue, and its placeholder name is selected once the master shows the character.
    Charakter *create() override;
    void destroy(ListView<Charakter> &listView, Charakter *element) override;
    std::shared_ptr<ListRowView> view(ListView<Charakter> &listView, Charakter *element, QSizeF bounds, int row) override;
    std::optional<QImage> icon(Charakter *element) override;
    std::optional<QString> noIcon() override { return QStringLiteral("IconSmallCharacter"); }
    bool isEditable() override { return true; }
    void whenEdit(Charakter *element, const QString &string) override;
    bool showActionsGear() override { return true; }
    std::vector<Action> actions(Charakter *element) override;
    QString labelValue(Charakter *element) override;
    bool scrubber() override { return true; }
    void extraTouchBarItems(TouchBarBuilder &touchbarBuilder) override;
};
