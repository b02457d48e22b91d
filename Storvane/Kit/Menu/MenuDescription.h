#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

#include <optional>

// Every item of the application's menus. The first 61 are the items that panes and documents serve per
// window (MenuManager); their names are the outlet names through which the panes reach them.
enum class MenuItemId {
    menuPrint,
    menuShowStartupWindow,
    menuCopy,
    menuToggleInOutline,
    menuCut,
    menuPaste,
    menuCycleIntExt,
    menuFastFormatter,
    menuSearchProblems,
    menuAutoIndent,
    menuColors,
    menuFind,
    menuFindAndReplace,
    menuFindNext,
    menuFindPrevious,
    menuFindSelection,
    menuFindJumpToSelection,
    menuDeleteRevision,
    menuPageSetup,
    menuMonkey,
    menuNewRevision,
    menuPreferencces,
    menuEditRevision,
    menuMoreAndContds,
    menuNextRevision,
    menuPreviousRevision,
    menuSplitview,
    menuHorizontalSplitview,
    menuTwoPageView,
    menuPageHeader,
    menuPageFooter,
    menuSceneNumbers,
    menuInsertTOC,
    menuSectionNumbers,
    menuShowRuler,
    menuRevisionMode,
    menuClearRevised,
    menuExportPDF,
    menuBold,
    menuItalic,
    menuUnderline,
    menuLockPage,
    menuUnlockPage,
    menuLockAllPages,
    menuUnlockAllPages,
    menuLockAllAPages,
    menuUnlockAllAPages,
    menuExport,
    menuDuplicate,
    menuWatermark,
    menuQuotes,
    menuWordCount,
    menuMargins,
    menuZoomIn,
    menuZoomOut,
    menuAutocapitalize,
    menuZoomActualSize,
    menuZoomFitWidth,
    menuZoomFitPage,
    menuCheckSpelling,
    menuCloneWindow,
    // Edit ▸ Speech: served through the registries by the editor of the window.
    startSpeaking,
    stopSpeaking,
    // The window's own commands.
    undo,
    redo,
    // Commands of the document and of the application, connected by their owners.
    newDocument,
    openDocument,
    importFile,
    closeDocument,
    saveDocument,
    saveDocumentAs,
    duplicateDocument,
    renameDocument,
    quit,
    showManual,
    showNewsletter,
    // The checkable switch of the window's touch strip.
    touchStrip,
};

// How a window's item reaches its code.
enum class MenuItemRoute {
    managed,   // the window's registry (MenuManager) validates and performs it
    undo,      // the window's Undo
    redo,      // the window's Redo
    command,   // its owner connects the window's action; enabled while someone listens
    touchStrip // the window's touch strip supplies the action
};

struct MenuItem
{
    MenuItemId id;
    QString name;   // the outlet name, "menuCopy"
    QString title;  // the text shown, with "&" before the mnemonic
    MenuItemRoute route;
    std::optional<QKeySequence::StandardKey> standardKey;
    QKeySequence shortcut; // when there is no standard key
};

// One menu of the menu bar: its title and its items in order; none marks a separator.
struct Menu
{
    QString title;
    QList<std::optional<MenuItemId>> items;
    // Submenus after the items, each a title and its items.
    QList<std::pair<QString, QList<MenuItemId>>> submenus;
};

// The one description from which every window builds its own menu bar. Process-wide, read-only.
class MainMenu
{
public:
    static constexpr int managedItemCount = int(MenuItemId::menuCloneWindow) + 1;
    static constexpr int itemCount = int(MenuItemId::touchStrip) + 1;

    const QList<Menu> &menus() const { return m_menus; }
    const MenuItem &item(MenuItemId id) const { return m_items[int(id)]; }
    // The item with that outlet or command name.
    const MenuItem *item(QStringView name) const;
    const QList<MenuItem> &items() const { return m_items; }

private:
    friend const MainMenu &mainMenu();
    MainMenu();

    QList<MenuItem> m_items;
    QList<Menu> m_menus;
};

// The description of the application's menus.
const MainMenu &mainMenu();
