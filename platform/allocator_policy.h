// The program's heap policy: memory freed by the editors and the render stays in the process
// (up to a bound) instead of going back to the kernel, so the next large array is not faulted
// in page by page again. Blocks larger than the mmap bound, such as whole sample pools, still
// go back to the system when freed.
#pragma once

namespace tv {

inline constexpr long kHeapMmapBound = 32L << 20;  // larger blocks are mapped on their own
inline constexpr long kHeapKeptAtTop = 256L << 20; // freed heap kept before trimming

// Sets the policy for this process; call once, before the first large allocation.
void KeepFreedHeapInProcess();

} // namespace tv
