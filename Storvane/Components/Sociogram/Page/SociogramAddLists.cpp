/*
 * Decides which characters and scenes the two add popovers offer, how their rows are ordered and
 * labelled, and what a click does. Both delegates ask the page for its current sociogram whenever
 * a row is filtered, so what counts is the sociogram selected at that moment, and without one no
 * row is shown. They change nothing in the document themselves: a chosen row goes back to the
 * page, which adds the nodes.
 */
#include "Components/Sociogram/Page/SociogramAddLists.h"

#include "Components/Sociogram/Page/SociogramViewController.h"

#include "EditorView/EntityPictures.h"
#include "Kit/Lists/ImageCache.h"
#include "Kit/Lists/ListView.h"
#include "Kit/Lists/NamedListOrder.h"
#include "Kit/OptionPopUp/Popover.h"
#include "Kit/TouchBar/TouchBarBuilder.h"

#include "Editor/EditorController.h"
#include "Editor/EditorPages.h"
#include "Model/Sociogram.h"
#include "Model/SociogramNode.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"


#include <QStringList>

// --- One character

OrganizerSociogramAddOneCharacterListDelegate::OrganizerSociogramAddOneCharacterListDelegate(
    SociogramViewController &master, QWidget *parentView)
    : ListViewDelegate<Charakter>(master.editorController(), master.packageManager(), nullptr, parentView)
    , m_master(master)
{
}

void OrganizerSociogramAddOneCharacterListDelegate::clicked(Charakter *element)
{
    if (!element)
        return;
    // The popover may be gone already, hence the check. It is set to delete itself on close, which
    // Qt puts off to the event loop, so m_master can still be used below.
    if (Popover *popover = m_master.addOnePopover())
        popover->close();
    m_master.addOneSelectedWithoutClosing(element);
}

void OrganizerSociogramAddOneCharacterListDelegate::plusClicked(Charakter *element)
{
    if (element)
        m_master.addOneSelectedWithoutClosing(element);
}

bool OrganizerSociogramAddOneCharacterListDelegate::shouldBeShown(Charakter *element, const QString &string)
{
    const Sociogram *sociogram = m_master.currentSociogram();
    if (!element || !sociogram)
        return false;
    // The search text and the membership must both fit: a character already in the sociogram stays
    // out even when its name matches.
    return element->matches(string) && !sociogram->contains(element);
}

bool OrganizerSociogramAddOneCharacterListDelegate::isSmaller(Charakter *element, Charakter *than)
{
    // Both elements are dereferenced unchecked, so neither may be null.
    return isListedBefore(*element, element->fullname(), *than, than->fullname());
}

QString OrganizerSociogramAddOneCharacterListDelegate::labelValue(Charakter *element)
{
    return element ? element->fullname() : QString();
}

std::optional<QImage> OrganizerSociogramAddOneCharacterListDelegate::icon(Charakter *element)
{
    if (!element)
        return std::nullopt;
    return EntityPictures::picture(*element, *packageManager, CacheVersion::smallRoundedGrayBorder);
}

void OrganizerSociogramAddOneCharacterListDelegate::extraTouchBarItems(TouchBarBuilder &touchbarBuilder)
{
    ListView<Charakter> *list = listView();
    if (!list)
        return;
    for (Charakter *charakter : list->rows()) {
        // The action keeps plain pointers to the list and the character, so an item must not be
        // run once either of them is gone.
        touchbarBuilder.deprecatedAdd(charakter->fullname(), icon(charakter), std::nullopt, true, [list, charakter] {
            list->select(charakter, false);
        });
    }
}

// --- All characters of a scene

OrganizerSociogramAddAllDelegate::OrganizerSociogramAddAllDelegate(SociogramViewController &master,
                                                                   QWidget *parentView)
    : ListViewDelegate<Scene>(master.editorController(), master.packageManager(), nullptr, parentView)
    , m_master(master)
{
}

void OrganizerSociogramAddAllDelegate::clicked(Scene *element)
{
    // The flag asks the page to close the popover as well; plusClicked() passes false to keep it
    // open.
    if (element)
        m_master.addAllSelected(element, true);
}

void OrganizerSociogramAddAllDelegate::plusClicked(Scene *element)
{
    if (element)
        m_master.addAllSelected(element, false);
}

bool OrganizerSociogramAddAllDelegate::shouldBeShown(Scene *element, const QString &string)
{
    const Sociogram *sociogram = m_master.currentSociogram();
    if (!element || !sociogram)
        return false;
    // Looks for the first character the sociogram lacks. With Anna and Ben in the scene and just
    // Anna in the sociogram the scene is offered; with both it is not. A scene without characters
    // finds none missing and stays out.
    bool missing = false;
    for (Charakter *charakter : element->allCharaktersInside()) {
        if (!sociogram->contains(charakter)) {
            missing = true;
            break;
        }
    }
    return missing && element->matches(string);
}

bool OrganizerSociogramAddAllDelegate::isSmaller(Scene *element, Scene *than)
{
    return element->isBefore(*than);
}

QString OrganizerSociogramAddAllDelegate::labelValue(Scene *element)
{
    if (!element)
        return QString();
    // A title of nothing but spaces counts as none and falls through to the headless text; a real
    // title is returned untrimmed.
    if (const std::optional<QString> title = element->titleWithoutIntExt(); title && !title->trimmed().isEmpty())
        return *title;
    return loc(controller->pageQueries().bookBased() ? LocalizedString::WRITE_DOCUMENT_HEADLESS_SECTION
                                       : LocalizedString::WRITE_DOCUMENT_HEADLESS_SCENE);
}

std::optional<QString> OrganizerSociogramAddAllDelegate::secondaryLabelValue(Scene *element)
{
    if (!element)
        return std::nullopt;
    QStringList names;
    for (const Charakter *charakter : element->allCharaktersInside())
        names.append(charakter->name());
    // Anna and Ben become "ANNA, BEN", in the order the scene gives them.
    return names.join(QStringLiteral(", ")).toUpper();
}

