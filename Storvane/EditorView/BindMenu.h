#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class EditorController;
class QMenu;

// The binder's menu of a book document as a model: it adds characters, props and locations of the
// current revision to the paragraph at the selection's start (or, from a scene heading, to its whole
// section) and removes bound ones. Built anew for every click; QMenu shows it. Every entry that changes
// a binding first sets a structural undo notch, so that each is undone alone. Main thread only.
namespace BindMenu {

// More characters than this move into a submenu behind an add item.
inline constexpr std::size_t directCharacters = 9;

struct Entry
{
    enum class Kind { separator, heading, item, submenu };
    Kind kind = Kind::item;
    QString title;
    bool enabled = true;
    QImage icon;
    // Runs the change; none for headings, separators and submenu holders.
    std::function<void()> action;
    std::vector<Entry> entries; // of a submenu
    QString submenuTitle;       // the submenu's own title (its holder shows `title`)
};

// The entries for the controller's selection. The actions act on the controller while it lives and do
// nothing for an object that has left its context since.
std::vector<Entry> entries(EditorController &controller);
// The menu of the entries; items run their actions when triggered. Nothing is enabled automatically.
std::unique_ptr<QMenu> menu(const std::vector<Entry> &entries);

} // namespace BindMenu
