#pragma once

#include <functional>
#include <memory>

class BaseItem;
class EditorController;

// What the Write pane does after an edit outside the caret changed a paragraph (Replace All does one
// such edit per pass): a changed scene heading may rename locations and may have to ask the author
// first. `executeAfter` runs exactly once, after that reaction (after the author's answer when one is
// asked), so that work waiting on it goes on. Main thread only.
class ItemChangedHandler
{
public:
    virtual ~ItemChangedHandler();
    virtual void itemChanged(BaseItem &oldItem, std::function<void()> executeAfter) = 0;
};

// The reaction of a pane without a reaction of its own: a scene heading gets the controller's location
// update (which runs the continuation once, answer or not); any other paragraph goes on at once. A
// handler whose controller has gone goes on at once. Main thread only.
class LocationsItemChangedHandler final : public ItemChangedHandler
{
public:
    explicit LocationsItemChangedHandler(EditorController &controller);
    void itemChanged(BaseItem &oldItem, std::function<void()> executeAfter) override;

private:
    EditorController *m_controller;
    std::weak_ptr<const void> m_controllerAlive;
};
