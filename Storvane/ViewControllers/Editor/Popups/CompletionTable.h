#pragma once

#include "ViewControllers/SharedClasses/TouchBar/TouchBarProvider.h"

#include <QListWidget>

#include <functional>
#include <memory>

class CompletionPopup;

// The list inside a completion popover: one column of rows 27 points high. Its keys go to its popup
// (Escape, Return, Backspace, the side arrows and typed text reach the script); Up and Down move the
// row selection. While it has the keyboard no menu command applies: it takes every shortcut as a key.
class CompletionTable : public QListWidget, public TouchBarProvider
{
public:
    static constexpr int rowHeight = 27;

    explicit CompletionTable(QWidget *parent = nullptr);

    // The popup the keys go to; not owned, null detaches the table.
    CompletionPopup *popup = nullptr;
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

// The character-name list.
class CharacterTable final : public CompletionTable
{
public:
    using CompletionTable::CompletionTable;
};

// The scene-heading list.
class SceneTable final : public CompletionTable
{
public:
    using CompletionTable::CompletionTable;
};
