#pragma once

class EditorView;
class QWidget;

// Registers Edit ▸ Speech in the window's menu registry for the editor view: Start Speaking reads the
// selection of the valve's active view aloud, Stop Speaking ends it. Both are enabled while that view is
// shown. The entries are the view's: they stop serving when it goes.
void installSpeechMenu(EditorView &view, QWidget &window);
