// Readying a large fresh block before it is written whole: the kernel backs the part whole huge
// pages cover with huge pages where it offers them on advice, and maps every page in with one
// call, instead of one fault per 4 kB page on the first touch. The contents never change.
#pragma once
#include <cstddef>
#include <cstdint>

namespace tv {

// The pages (of pageSize bytes, a power of two) lying wholly in [data, data + bytes); empty
// (Begin == End) when none does.
struct PageRange {
    std::uintptr_t Begin = 0, End = 0;
};
PageRange WholePagesWithin(const void* data, std::size_t bytes, std::size_t pageSize);

// The kernel's transparent huge page size, 0 when it offers none.
std::size_t HugePageSize();

// Asks for huge pages over the whole huge pages of the block, where the kernel offers them; only
// advice (false when not taken: the block keeps ordinary pages).
bool AdviseHugePages(void* data, std::size_t bytes);

// Huge pages where the kernel offers them, then every whole page of the block mapped in. False
// when the kernel could not map them in ahead (they fault in on first touch as usual).
bool PrepareForFill(void* data, std::size_t bytes);

} // namespace tv
