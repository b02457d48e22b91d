#pragma once

class BaseItem;

// The completion popovers of the page editor as the Escape key reaches them: the character-name list
// for a character cue and the scene-heading list for a heading. Each forgets the text it last completed
// and shows its list for the item as after a caret move. Not owned by the editor view; main thread only.
class CompletionPopups
{
public:
    virtual ~CompletionPopups() = default;
    virtual void showForCue(BaseItem &cue) = 0;
    virtual void showForHeading(BaseItem &heading) = 0;
};
