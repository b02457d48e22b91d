#pragma once

#include <functional>
#include <memory>

class BaseItem;
class Card;
class Charakter;
class Dispatcher;
class Location;
class Pane;
class PaneDescription;
class QObject;
class Props;
class Sociogram;

// What a jump needs of its document: the main window's four pane descriptions, its pane switch and the
// pane it shows. The document implements it.
class JumpingDocument
{
public:
    // The main window's panes by their index, in the order of its pane switch.
    enum MainPane : int { writePane, organizePane, analyzePane, creativeCornerPane };

    virtual ~JumpingDocument() = default;
    // The description of a MainPane; null before the main window is set up.
    virtual PaneDescription *paneDescription(int index) const = 0;
    // The click on a pane tab: the switch happens on the dispatcher's next pass (and may be refused).
    virtual void segControlClicked(int index) = 0;
    // The pane the main window shows; null before the first.
    virtual Pane *shownPane() const = 0;
    virtual Dispatcher &dispatcher() const = 0;
    // Expires when the document goes: deferred steps of a jump then do nothing.
    virtual std::weak_ptr<const void> lifetime() const = 0;
};

// The jumps that show an object in another pane of the main window: they switch the window to the pane
// and select the object in the pane description's planning objects (and, for Organize, write the page to
// show). A refused switch still leaves the page and the selection, which the pane takes up when it is
// next shown. Nothing happens before the main window is set up.
namespace Jumps {

// The saved-state key of the Organize page to show: 0 sociogram, 1 characters, 2 locations, 3 props.
inline constexpr const char *organizerPageKey = "organizerViewController";

// The document of the active window, for controls that have no pane description at hand (the cards of
// the Write inspector and the card strips); null when no document window is active. The shell provides
// it; without a provider there is none.
JumpingDocument *currentDocument();
void setCurrentDocumentProvider(std::function<JumpingDocument *()> provider);
// The document that a pane description names, when it is one that jumps; null otherwise.
JumpingDocument *documentOf(QObject *document);

void toOrganize(JumpingDocument &document, Charakter &character);
void toSociogram(JumpingDocument &document, Sociogram &sociogram);
void toProps(JumpingDocument &document, Props &props);
// Selects first, then writes the page and switches.
void toLocation(JumpingDocument &document, Location &location);
void toAnalyze(JumpingDocument &document, Charakter &character);
// Without a card only switches to the Creative Corner; a card on no board does nothing.
void toCard(JumpingDocument &document, Card *card);
// Switches to the Write pane, then, once it is shown, selects the item (a scene's heading, an act's act
// information) and scrolls it into view.
void toWriter(JumpingDocument &document, BaseItem &item);

// The item a jump into the Write pane selects for the item: a scene's heading, an act's act
// information, any other item itself; null for a scene or act without one.
BaseItem *writerTarget(BaseItem &item);

} // namespace Jumps
