#include "Kit/Window/SVWindow.h"
#include "Kit/Menu/MenuDescription.h"
#include "Kit/Menu/MenuManager.h"

#include <QAction>
#include <QObject>

#include <benchmark/benchmark.h>

namespace {

// Opening a menu of 60 items in a window whose panes and document have registered 40 entries: every
// item is validated, the registered ones run their checker and their callbacks.
void BM_ValidateMenuOverEntries(benchmark::State &state)
{
    SVWindow window;
    QObject document;
    QObject pane;
    constexpr int menuItems = 60;
    constexpr int entries = 40;
    for (int i = 0; i < entries; ++i) {
        MenuManager &registry = MenuManager::shared(i % 4 == 0 ? &document : &pane, window);
        // Every item of the menu's first half once, some of them twice (two clients for one item).
        registry.add(MenuItemId(i % (menuItems / 2 + 5)));
        ManagedMenuEntry &entry = *registry.currentMenuEntry();
        entry.action = [] {};
        entry.checker = [i] { return i % 3 != 0; };
        entry.callback = [](QAction &action) { action.setChecked(false); };
    }
    for (auto _ : state) {
        int enabled = 0;
        for (int item = 0; item < menuItems; ++item)
            enabled += window.validateMenuItem(MenuItemId(item)) ? 1 : 0;
        benchmark::DoNotOptimize(enabled);
    }
}

} // namespace

BENCHMARK(BM_ValidateMenuOverEntries)->Unit(benchmark::kMicrosecond);
