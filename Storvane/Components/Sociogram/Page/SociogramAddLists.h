#pragma once

#include "Kit/Lists/ListViewDelegate.h"

#include "Model/Charakter.h"
#include "Model/Scene.h"

class SociogramViewController;

// The list of the sociogram page's add-one popover: the document's characters that the shown sociogram
// does not contain yet, by upper-cased full name (the older first among equal names), found by their
// search text. A click adds the character and closes the popover; the row's plus adds it and leaves the
// popover open, so that several can be added in a row.
class OrganizerSociogramAddOneCharacterListDelegate final : public ListViewDelegate<Charakter>
{
public:
    OrganizerSociogramAddOneCharacterListDelegate(SociogramViewController &master, QWidget *parentView);

    std::vector<ListViewDelegateAttribute> with() override { return {ListViewDelegateAttribute::filter}; }
    bool acceptsClick() override { return true; }
    void clicked(Charakter *element) override;
    bool plus() override { return true; }
    void plusClicked(Charakter *element) override;
    bool shouldBeShown(Charakter *element, const QString &string) override;
    bool isSmaller(Charakter *element, Charakter *than) override;
    QString labelValue(Charakter *element) override;
    std::optional<QImage> icon(Charakter *element) override;
    std::optional<QString> noIcon() override { return QStringLiteral("IconSmallCharacter"); }
    bool lineOnMiddle() override { return true; }
    bool scrubber() override { return true; }
    void extraTouchBarItems(TouchBarBuilder &touchbarBuilder) override;
    SelectionObjectsKind selectionObjectsKind() override { return SelectionObjectsKind::character; }

private:
    SociogramViewController &m_master;
};

// The list of the add-all popover: the scenes, in script order, that have a character the shown sociogram
// does not contain, each with its characters' names below its title. A click adds the missing characters
// and closes the popover, the plus adds them and leaves it open.
class OrganizerSociogramAddAllDelegate final : public ListViewDelegate<Scene>
{
public:
    OrganizerSociogramAddAllDelegate(SociogramViewController &master, QWidget *parentView);

    std::vector<ListViewDelegateAttribute> with() override { return {ListViewDelegateAttribute::filter}; }
    bool acceptsClick() override { return true; }
    void clicked(Scene *element) override;
    bool plus() override { return true; }
    void plusClicked(Scene *element) override;
    bool shouldBeShown(Scene *element, const QString &string) override;
    bool isSmaller(Scene *element, Scene *than) override;
    QString labelValue(Scene *element) override;
    std::optional<QString> secondaryLabelValue(Scene *element) override;
    qreal rowHeight() override { return 36; }
    bool lineOnMiddle() override { return true; }
    SelectionObjectsKind selectionObjectsKind() override { return SelectionObjectsKind::scene; }

private:
    SociogramViewController &m_master;
};
