#include "platform/allocator_policy.h"

#include <malloc.h>

namespace tv {

void KeepFreedHeapInProcess() {
    // Fixed values also stop glibc's own threshold from moving, which would trim again.
    mallopt(M_MMAP_THRESHOLD, int(kHeapMmapBound));
    mallopt(M_TRIM_THRESHOLD, int(kHeapKeptAtTop));
}

} // namespace tv
