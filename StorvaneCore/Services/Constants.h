#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// Values that the core framework and the application share. Literal values are fixed; the functions
// compute theirs once, on first use (thread-safe), and keep them.

// --- Private clipboard and drag types: MIME types of our own. The part after "application/x-" is the
// type's name as other installations and earlier versions know it.

// Copied script items (the archived clipboard tree).
inline const QString StorvanePboardType = QStringLiteral("application/x-com.corlan.StorvanePboardType");
// The kind of the copied items. "Pbard" is the stored spelling.
inline const QString StorvaneKindPboardType = QStringLiteral("application/x-com.corlan.StorvaneKindPbardType");
// Copied idea cards.
inline const QString StorvanePboardCardType = QStringLiteral("application/x-com.corlan.StorvanePboardTypeCard");
// Media dragged inside the media gallery.
inline const QString GMediaPboardType = QStringLiteral("application/x-com.corlan.GMediaPboardType");
// Drags inside the outlines and the idea board.
inline const QString outlineDraggingType = QStringLiteral("application/x-outlineIntraDrag");

// --- Notification names

// A metadata value of a package was set or removed.
inline const QString packageManagerChangeNotification = QStringLiteral("changed");
inline const QString localRevisionChanged = QStringLiteral("localRevisionChanged");
// The script editor took the keyboard focus; other text views hide their caret.
inline const QString editorViewBecameFirstResponder = QStringLiteral("editorViewBecameFirstResponder");
// The colour settings changed (dark paper, document colours).
inline const QString darkModeRelatedNotification = QStringLiteral("darkModeRelated");
// The application's effective appearance changed.
inline const QString darkModeByUserNotification = QStringLiteral("darkModeByUserNotification");
inline const QString outlineRelatedNotification = QStringLiteral("outlineRelated");
// The measuring unit changed.
inline const QString inchesNotification = QStringLiteral("inches");
inline const QString ideaViewMouseDraggedStart = QStringLiteral("ideaViewMouseDraggedStart");
inline const QString ideaViewMouseDraggedStop = QStringLiteral("ideaViewMouseDraggedStop");

// --- Texts and keys

// The page header offered by default; the braces hold placeholders.
inline const QString defaultHeader = QStringLiteral("Pg:{Page} Dte:{Date} Sc:{Scene} Rev:{Revision} FN:{Filename}");
// The page footer of a new document: the 34 blanks place the page number, so they must not be trimmed.
inline const QString defaultFooter = QStringLiteral("                                  {Page}");
// The text attribute that marks text typed in revision mode.
inline const QString revisionAttribute = QStringLiteral("Revision");
inline const QString preferencesKeyAutolayout = QStringLiteral("keyAutoLayout");
inline const QString preferencesKeyAutoSave = QStringLiteral("keyAutosave");

// The colour names of notes: the localized text of NOTES_COLOR_NAMES split at every blank (two blanks
// in a row give an empty name between them).
const QStringList &colorNames();
QStringList colorNamesFrom(const QString &text);

// --- Zoom steps of the script editor

// "400 %" down to "25 %", the separator "---", then the localized fit-width and fit-page entries.
const QStringList &possibleZoomValues();
QStringList possibleZoomValuesWith(const QString &fitWidthText, const QString &fitPageText);
// The positions (from 0) of the first entries equal to the fit texts, normally 10 and 11.
int fitWidthIndex();
int fitPageIndex();

// --- Measures, in points

inline constexpr qreal colorBandWidth = 57.6;  // the revision-colour band along a page's side edges
inline constexpr qreal colorBandDelta = 0;     // inset of that band from the page edges
inline constexpr qreal maxFontSize = 24;       // largest font size a template item's style may give
inline constexpr qreal INT_EXT_GAP = 75;       // gap in the layout of scene headings
inline constexpr qreal separationInTwoPageView = 10;
inline constexpr qreal editorMargin = 7;       // around the pages in the editor
inline constexpr qreal mediumImageSize = 140;  // side of the square media pictures
inline constexpr qreal globalOutlineHeight = 26;
inline constexpr qreal globalOutlineFakeSeparator = 14;
inline constexpr qreal globalOutlineFakeSeparator2 = 1;
inline constexpr qreal globalOutlineImageHeight = 62;

// --- Write pane split view

inline constexpr qreal leftMinSplitViewSize = 150;
inline constexpr qreal leftMaxSplitViewSize = 450;
inline constexpr int defaultLeftSplitView = 320;
inline constexpr qreal defaultRightSplitView = 250;
inline const QString defaultLeftSplitViewKey = QStringLiteral("defaultLeftSplitViewKey");
inline const QString defaultRightSplitViewKey = QStringLiteral("defaultRightSplitViewKey");

// --- Other values

// A stored alignment number 0 to 3 is the text alignment at that position.
inline constexpr std::array<Qt::AlignmentFlag, 4> alignments{Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight,
                                                             Qt::AlignJustify};
// The position of the template chosen for a new document.
inline constexpr int defaultTemplate = 0;
// Debugging switches: the text renderer draws its layout boxes; the caret drawing's variants.
inline constexpr bool drawBoxes = false;
inline constexpr bool funnyCaret = false;
inline constexpr bool wideCaret = false;

// --- Colours

// The highlight of a paragraph that the editor centres and points out.
const QColor &highlightColor();
// The caret of the script editor.
const QColor &caretColor();

// Accent colours for toolbar buttons, tab buttons and list rows, made anew on every call from the
// hue of the system accent colour (the palette's highlight), so that they follow a change of the accent
// or of the appearance at once. For an inactive window (isActive false) the colour's grey.
QColor strongAccent(std::optional<bool> isActive = std::nullopt);
QColor weakAccent(std::optional<bool> isActive = std::nullopt);
// The brightness of those accents in the current appearance (dark unless dark mode is masked).
qreal strongAccentBrightness();
qreal weakAccentBrightness();

// --- Fonts: the system font at the given size and weight

const QFont &defaultFont();            // 12, regular
const QFont &inspectorFont();          // 12, regular
const QFont &inspectorFontSemibold();  // 12, semibold
const QFont &outlineFont();            // 12, regular
const QFont &outlineFontBold();        // 12, semibold (not bold)
const QFont &writeOutlineFont();       // 13, regular
const QFont &writeOutlineFontSemibold(); // 13, semibold
const QFont &writeOutlineFontHeavy();  // 13, heavy
const QFont &displayNameFont();        // 13, medium: the document name in the window's title area

// The font family of script text: "Charter" for a book, "Courier New" otherwise.
QString defaultCourier(bool isBook);
