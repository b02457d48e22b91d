/*
 * Holds the application's menu items in one static table and turns it into the lists that MainMenu
 * serves. The constructor copies the table into m_items, checking that each row stands at the
 * position its id gives, and then lays out the menu bar in m_menus, which refers to items by id
 * alone. A reader takes an id from m_menus and gets its details from item(id), a plain index into
 * m_items, so the enum, the table and that lookup all depend on one order. After construction
 * nothing changes the lists.
 */
#include "Kit/Menu/MenuDescription.h"

#include "Foundation/FatalError.h"

namespace {

using Id = MenuItemId;
using Route = MenuItemRoute;
using Key = QKeySequence;

// One line of the table, in types that need no conversion at the point of writing; the constructor
// turns each row into a MenuItem. The rows are filled by position, so a field added or moved here
// shifts the meaning of every row below.
struct MenuRow
{
    // Also the row's index in the table: menuPrint is 0, menuShowStartupWindow is 1, menuCopy is
    // 2.
    Id id;
    // Spelled like the enumerator, in plain ASCII. item(name) compares against this text, so
    // changing it breaks callers that look the item up by its old name, even though the code still
    // compiles.
    const char *name;
    // UTF-8, because many titles end in the single character "…". The "&" marks the letter after
    // it as the mnemonic, as in "Cu&t" for T.
    const char *title;
    Route route;
    // Kept as a meaning rather than as keys, since Qt binds a standard key differently on each
    // platform. Rows write {} for none.
    std::optional<Key::StandardKey> standardKey;
    // May be left out, which gives null and later an empty sequence, as for menuToggleInOutline. A
    // row can also fill both fields: menuPreferencces has Key::Preferences and "Ctrl+,", and the
    // constructor copies both without choosing between them.
    const char *shortcut = nullptr; // portable text, when there is no standard key
};

// In the order of MenuItemId.
const MenuRow rows[] = {
    {Id::menuPrint, "menuPrint", "&Print…", Route::managed, Key::Print},
    {Id::menuShowStartupWindow, "menuShowStartupWindow", "Show &Start Window", Route::managed, {}, "Ctrl+Shift+1"},
    {Id::menuCopy, "menuCopy", "&Copy", Route::managed, Key::Copy},
    {Id::menuToggleInOutline, "menuToggleInOutline", "Show in &Outline", Route::managed, {}},
    {Id::menuCut, "menuCut", "Cu&t", Route::managed, Key::Cut},
    {Id::menuPaste, "menuPaste", "&Paste", Route::managed, Key::Paste},
    {Id::menuCycleIntExt, "menuCycleIntExt", "Cycle INT./EXT.", Route::managed, {}, "Ctrl+Shift+I"},
    {Id::menuFastFormatter, "menuFastFormatter", "&Fast Formatter…", Route::managed, {}, "Ctrl+Shift+F"},
    {Id::menuSearchProblems, "menuSearchProblems", "Search for Format &Problems", Route::managed, {}},
    {Id::menuAutoIndent, "menuAutoIndent", "Automatic &Indentation", Route::managed, {}},
    {Id::menuColors, "menuColors", "&Colors…", Route::managed, {}, "Ctrl+Shift+C"},
    {Id::menuFind, "menuFind", "&Find…", Route::managed, Key::Find},
    {Id::menuFindAndReplace, "menuFindAndReplace", "Find and &Replace…", Route::managed, Key::Replace},
    {Id::menuFindNext, "menuFindNext", "Find &Next", Route::managed, Key::FindNext},
    {Id::menuFindPrevious, "menuFindPrevious", "Find Pre&vious", Route::managed, Key::FindPrevious},
    {Id::menuFindSelection, "menuFindSelection", "Use Selection for Find", Route::managed, {}, "Ctrl+E"},
    {Id::menuFindJumpToSelection, "menuFindJumpToSelection", "&Jump to Selection", Route::managed, {}, "Ctrl+J"},
    {Id::menuDeleteRevision, "menuDeleteRevision", "&Delete Revision…", Route::managed, {}},
    {Id::menuPageSetup, "menuPageSetup", "Page Set&up…", Route::managed, {}, "Ctrl+Shift+P"},
    {Id::menuMonkey, "menuMonkey", "Monkey Test", Route::command, {}},
    {Id::menuNewRevision, "menuNewRevision", "&New Revision…", Route::managed, {}},
    {Id::menuPreferencces, "menuPreferencces", "Pr&eferences…", Route::command, Key::Preferences, "Ctrl+,"},
    {Id::menuEditRevision, "menuEditRevision", "&Edit Revision…", Route::managed, {}},
    {Id::menuMoreAndContds, "menuMoreAndContds", "(MORE) and (CONT'D)", Route::managed, {}},
    {Id::menuNextRevision, "menuNextRevision", "Ne&xt Revision", Route::managed, {}},
    {Id::menuPreviousRevision, "menuPreviousRevision", "Pre&vious Revision", Route::managed, {}},
    {Id::menuSplitview, "menuSplitview", "&Split View", Route::managed, {}},
    {Id::menuHorizontalSplitview, "menuHorizontalSplitview", "&Horizontal Split View", Route::managed, {}},
    {Id::menuTwoPageView, "menuTwoPageView", "&Two Pages", Route::managed, {}},
    {Id::menuPageHeader, "menuPageHeader", "Page &Header…", Route::managed, {}},
    {Id::menuPageFooter, "menuPageFooter", "Page &Footer…", Route::managed, {}},
    {Id::menuSceneNumbers, "menuSceneNumbers", "Scene &Numbers", Route::managed, {}},
    {Id::menuInsertTOC, "menuInsertTOC", "Insert Table of &Contents", Route::managed, {}},
    {Id::menuSectionNumbers, "menuSectionNumbers", "S&ection Numbers", Route::managed, {}},
    {Id::menuShowRuler, "menuShowRuler", "Show &Ruler", Route::managed, {}},
    {Id::menuRevisionMode, "menuRevisionMode", "&Revision Mode", Route::managed, {}},
    {Id::menuClearRevised, "menuClearRevised", "&Clear Revision Marks", Route::managed, {}},
    {Id::menuExportPDF, "menuExportPDF", "Export as P&DF…", Route::managed, {}},
    {Id::menuBold, "menuBold", "&Bold", Route::managed, Key::Bold},
    {Id::menuItalic, "menuItalic", "&Italic", Route::managed, Key::Italic},
    {Id::menuUnderline, "menuUnderline", "&Underline", Route::managed, Key::Underline},
    {Id::menuLockPage, "menuLockPage", "&Lock Page", Route::managed, {}},
    {Id::menuUnlockPage, "menuUnlockPage", "&Unlock Page", Route::managed, {}},
    {Id::menuLockAllPages, "menuLockAllPages", "Lock &All Pages", Route::managed, {}},
    {Id::menuUnlockAllPages, "menuUnlockAllPages", "Unlock All Pa&ges", Route::managed, {}},
    {Id::menuLockAllAPages, "menuLockAllAPages", "Lock All A-Pages", Route::managed, {}},
    {Id::menuUnlockAllAPages, "menuUnlockAllAPages", "Unlock All A-Pages", Route::managed, {}},
    {Id::menuExport, "menuExport", "&Export…", Route::managed, {}},
    {Id::menuDuplicate, "menuDuplicate", "D&uplicate", Route::managed, {}, "Ctrl+D"},
    {Id::menuWatermark, "menuWatermark", "&Watermark…", Route::managed, {}},
    {Id::menuQuotes, "menuQuotes", "Smart &Quotes", Route::managed, {}},
    {Id::menuWordCount, "menuWordCount", "&Word Count", Route::managed, {}},
    {Id::menuMargins, "menuMargins", "&Margins…", Route::managed, {}},
    {Id::menuZoomIn, "menuZoomIn", "Zoom &In", Route::managed, Key::ZoomIn},
    {Id::menuZoomOut, "menuZoomOut", "Zoom &Out", Route::managed, Key::ZoomOut},
    {Id::menuAutocapitalize, "menuAutocapitalize", "Automatic &Capitalization", Route::managed, {}},
    {Id::menuZoomActualSize, "menuZoomActualSize", "&Actual Size", Route::managed, {}, "Ctrl+0"},
    {Id::menuZoomFitWidth, "menuZoomFitWidth", "Fit &Width", Route::managed, {}},
    {Id::menuZoomFitPage, "menuZoomFitPage", "Fit &Page", Route::managed, {}},
    {Id::menuCheckSpelling, "menuCheckSpelling", "Check &Spelling While Typing", Route::managed, {}},
    {Id::menuCloneWindow, "menuCloneWindow", "&New Window", Route::managed, {}, "Ctrl+Alt+N"},
    {Id::startSpeaking, "startSpeaking", "&Start Speaking", Route::managed, {}},
    {Id::stopSpeaking, "stopSpeaking", "S&top Speaking", Route::managed, {}},
    {Id::undo, "undo", "&Undo", Route::undo, Key::Undo},
    {Id::redo, "redo", "&Redo", Route::redo, Key::Redo},
    {Id::newDocument, "newDocument", "&New", Route::command, Key::New},
    {Id::openDocument, "openDocument", "&Open…", Route::command, Key::Open},
    {Id::importFile, "importFile", "&Import…", Route::command, {}, "Ctrl+Shift+O"},
    {Id::closeDocument, "closeDocument", "&Close", Route::command, Key::Close},
    {Id::saveDocument, "saveDocument", "&Save", Route::command, Key::Save},
    {Id::saveDocumentAs, "saveDocumentAs", "Save &As…", Route::command, Key::SaveAs},
    {Id::duplicateDocument, "duplicateDocument", "Duplicate &Document", Route::command, {}},
    {Id::renameDocument, "renameDocument", "Rena&me…", Route::command, {}},
    {Id::quit, "quit", "&Quit", Route::command, Key::Quit},
    {Id::showManual, "showManual", "Storvane &Help", Route::command, Key::HelpContents},
    {Id::showNewsletter, "showNewsletter", "Storvane &Newsletter…", Route::command, {}},
    {Id::touchStrip, "touchStrip", "Touch Strip", Route::touchStrip, {}},
};

// Fails the build when a row is missing or surplus. itemCount is the value of touchStrip plus one,
// so touchStrip must stay the last enumerator. The count says nothing about order or duplicates;
// the constructor checks those.
static_assert(std::size(rows) == MainMenu::itemCount);

} // namespace

// Private, with mainMenu() as a friend, so that the shared description is made there. To add an
// item, give it an enum value, a row at the same position and, if users should see it in a menu, a
// place in the layout below.
MainMenu::MainMenu()
{
    for (const MenuRow &row : rows) {
        // Before a row is appended, the size of m_items equals that row's index, so this compares
        // the id with its position. If menuCopy (2) came second, the size would be 1 and the check
        // would report it. A repeated id fails the same way, because its second row stands at
        // another position.
        if (int(row.id) != m_items.size())
            fatalError(QStringLiteral("menu item %1 is out of order").arg(QLatin1String(row.name)));
        // Names are ASCII, so Latin-1 reads them correctly, but titles need fromUtf8: read as
        // Latin-1, "…" would become three wrong characters. PortableText keeps "Ctrl+Shift+F"
        // readable whatever the user's language, where native text could expect translated key
        // names.
        m_items.append({row.id, QString::fromLatin1(row.name), QString::fromUtf8(row.title), row.route,
                        row.standardKey,
                        row.shortcut ? QKeySequence(QString::fromLatin1(row.shortcut), QKeySequence::PortableText)
                                     : QKeySequence()});
    }
    // A readable name for the empty optional that marks a separator. It fits the main item lists
    // only: submenu lists hold plain ids, so a separator there would not compile.
    const std::nullopt_t separator = std::nullopt;
    // The order here is the order in the menu bar and is independent of the table's. Each entry
    // gives a title, its items and, for Edit, a third list with the Speech submenu; the other
    // menus leave that list empty. An item left out of the layout can still be reached through
    // item() and items().
    m_menus = {
        {QStringLiteral("&File"),
         {Id::newDocument, Id::openDocument, Id::importFile, separator, Id::closeDocument, Id::saveDocument,
          Id::saveDocumentAs, Id::duplicateDocument, Id::renameDocument, separator, Id::menuExport,
          Id::menuExportPDF, separator, Id::menuPageSetup, Id::menuPrint, separator, Id::menuPreferencces,
          separator, Id::quit}},
        {QStringLiteral("&Edit"),
         {Id::undo, Id::redo, separator, Id::menuCut, Id::menuCopy, Id::menuPaste, Id::menuDuplicate, separator,
          Id::menuFind, Id::menuFindAndReplace, Id::menuFindNext, Id::menuFindPrevious, Id::menuFindSelection,
          Id::menuFindJumpToSelection, separator, Id::menuCheckSpelling, Id::menuQuotes, Id::menuAutocapitalize,
          Id::menuAutoIndent},
         {{QStringLiteral("Spee&ch"), {Id::startSpeaking, Id::stopSpeaking}}}},
        {QStringLiteral("F&ormat"),
         {Id::menuBold, Id::menuItalic, Id::menuUnderline, separator, Id::menuCycleIntExt, Id::menuFastFormatter,
          Id::menuSearchProblems, Id::menuColors, separator, Id::menuMoreAndContds, Id::menuSceneNumbers,
          Id::menuSectionNumbers, Id::menuPageHeader, Id::menuPageFooter, Id::menuWatermark, Id::menuMargins,
          Id::menuInsertTOC, Id::menuToggleInOutline}},
        {QStringLiteral("&Revisions"),
         {Id::menuRevisionMode, Id::menuNewRevision, Id::menuEditRevision, Id::menuDeleteRevision,
          Id::menuNextRevision, Id::menuPreviousRevision, Id::menuClearRevised, separator, Id::menuLockPage,
          Id::menuUnlockPage, Id::menuLockAllPages, Id::menuUnlockAllPages, Id::menuLockAllAPages,
          Id::menuUnlockAllAPages}},
        {QStringLiteral("&View"),
         {Id::menuZoomIn, Id::menuZoomOut, Id::menuZoomActualSize, Id::menuZoomFitWidth, Id::menuZoomFitPage,
          separator, Id::menuSplitview, Id::menuHorizontalSplitview, Id::menuTwoPageView, Id::menuShowRuler,
          Id::menuWordCount, separator, Id::touchStrip}},
        {QStringLiteral("&Window"), {Id::menuCloneWindow, Id::menuShowStartupWindow}},
        // The Monkey Test is a developer's tool: no menu a writer sees carries it.
        {QStringLiteral("&Help"), {Id::showManual, separator, Id::showNewsletter}},
    };
}

// Searches the items from the front for an exact, case-sensitive match: "menuCopy" and "undo" are
// found, while "copy" gives null. The pointer leads into m_items, which is never changed after
// construction, so it stays valid as long as the menu itself. Callers must test for null before
// using it.
const MenuItem *MainMenu::item(QStringView name) const
{
    for (const MenuItem &candidate : m_items) {
        if (candidate.name == name)
            return &candidate;
    }
    return nullptr;
}

const MainMenu &mainMenu()
{
    // Built on the first call, and just once even if threads race to it. The order check in the
    // constructor therefore runs at that first call, not when the program loads.
    static const MainMenu menu;
    return menu;
}
