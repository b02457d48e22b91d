#pragma once

// The allocator's settings for the life of the process, made before anything else allocates. The canvases
// keep a picture of every card part at the zoom they show, and a zoom, a resize or a scroll to new cards
// makes a few megabytes of pictures again; an import reads a file into strings of megabytes and lets them
// go. That is memory the allocator would hand back to the system at once and take again, each fresh page
// faulted in. Freed memory up to 32 MB stays with the process instead, and pieces up to 4 MB come from the
// heap, where they are reused, rather than mappings of their own. The program and every benchmark of what
// it does set them.
void prepareProcessMemory();
