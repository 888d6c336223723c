// Heap use of a benchmark program: every operator new of the process is counted, with the
// bytes alive and their peak, so a benchmark can report allocations per step or model memory.
#pragma once

namespace tv::bench {

long long HeapAllocations(); // operator new calls so far
long long HeapLiveBytes();
long long HeapPeakBytes();
void ResetHeapPeak(); // peak := bytes alive now

} // namespace tv::bench
