/*
 * Fixes two thresholds of the C library's allocator, which also turns off its own adjustment of
 * them.
 */
#include "Services/ProcessMemory.h"

#include <malloc.h>

void prepareProcessMemory()
{
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
}
