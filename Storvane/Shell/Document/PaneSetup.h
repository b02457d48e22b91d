#pragma once

// The shell's side of the pane framework, which knows no pane of its own: every pane's class is
// registered under the name its description gives. Runs once, before the first document makes its
// windows; later calls do nothing. Main thread only.
void registerPanes();
