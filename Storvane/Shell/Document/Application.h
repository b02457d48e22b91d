#pragma once

class QCoreApplication;

// What every start of the program does before the first window: the application's names (which
// decide its folders) and the font substitution.
void prepareApplication(QCoreApplication &app);

// The allocator's settings for the life of the process, made before anything else allocates. The canvases
// keep a picture of every card part at the zoom they show, and a zoom, a resize or a scroll to new cards
// makes a few megabytes of pictures again: memory the allocator would hand back to the system at once and
// take again, each fresh page faulted in. Freed memory up to 32 MB stays with the process instead, and
// pieces up to 4 MB come from the heap, where they are reused, rather than mappings of their own.
void prepareProcessMemory();
