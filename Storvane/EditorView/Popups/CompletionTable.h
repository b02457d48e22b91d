#pragma once

#include "Kit/TouchBar/TouchBarProvider.h"

#include <QListWidget>

#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;

// What takes a completion list's keys before the list moves its own row selection: the list's popup.
class CompletionKeyTarget
{
public:
    virtual ~CompletionKeyTarget() = default;
    // True when the key was taken.
    virtual bool tableKey(QKeyEvent &event) = 0;
};

// The list inside a completion popover: one column of rows 27 points high, each painted as one row: the
// round picture (24 points at x 2, y 1) and the name from x 35, `nameTop` below the row's top, cut at the
// end past `nameWidth` when that is set. Its keys go to its popup (Escape, Return, Backspace, the side
// arrows and typed text reach the script); Up and Down move the row selection. While it has the
// keyboard no menu command applies: it takes every shortcut as a key.
class CompletionTable : public QListWidget, public TouchBarProvider
{
public:
    static constexpr int rowHeight = 27;

    explicit CompletionTable(QWidget *parent = nullptr);

    int nameTop = 2;
    std::optional<int> nameWidth;

    // The popup the keys go to; not owned, null detaches the table.
    CompletionKeyTarget *popup = nullptr;
    // The touch bar the table offers; none at first.
    std::function<std::shared_ptr<TouchBarBuilder>()> touchbarSource = [] { return std::shared_ptr<TouchBarBuilder>(); };

    std::shared_ptr<TouchBarBuilder> makeTouchBar() override;
    // Forgets the bar made last, so that the next request builds it again.
    void clearTouchBar() { m_touchBar.reset(); }
    const std::shared_ptr<TouchBarBuilder> &touchBar() const { return m_touchBar; }

    // The key as the list handles it: first its popup, then the list's own row moves.
    void handleKey(QKeyEvent &event);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::shared_ptr<TouchBarBuilder> m_touchBar;
};

// The character-name list: names in a 250 by 20 label at y 2, cut at the end.
class CharacterTable final : public CompletionTable
{
public:
    explicit CharacterTable(QWidget *parent = nullptr);
};

// The scene-heading list: headings at their own size at y 6.
class SceneTable final : public CompletionTable
{
public:
    explicit SceneTable(QWidget *parent = nullptr);
};
