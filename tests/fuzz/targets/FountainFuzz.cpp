// Fountain files, through the import's reader and builder.

#include "ImportCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return checkImport(data, size, ImportFormat::fountain);
}
