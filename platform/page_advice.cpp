/*
 * Works out which whole pages lie inside a block and passes just those to madvise, so memory next
 * to the block is never advised. An empty range makes Advise return false without a system call,
 * which also covers a huge page size of 0.
 */
#include "platform/page_advice.h"

#include <sys/mman.h>
#include <unistd.h>

#include <fstream>

namespace tv {

namespace {

bool Advise(PageRange range, int advice) {
    return range.Begin < range.End &&
           ::madvise(reinterpret_cast<void*>(range.Begin), range.End - range.Begin, advice) == 0;
}

} // namespace

PageRange WholePagesWithin(const void* data, std::size_t bytes, std::size_t pageSize) {
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    // Beyond the empty cases this rules out wrapping: begin + bytes fits, and since bytes >=
    // pageSize, begin + mask fits too.
    if (pageSize == 0 || bytes < pageSize || begin > UINTPTR_MAX - bytes) return {};
    const std::uintptr_t mask = pageSize - 1;
    // The start is rounded up and the end down. With 4096-byte pages, 0x1001 to 0x4000 gives
    // 0x2000 to 0x4000; 0x1800 to 0x2800 gives 0x2000 twice, so no page.
    const std::uintptr_t first = (begin + mask) & ~mask, last = (begin + bytes) & ~mask;
    return first < last ? PageRange{first, last} : PageRange{};
}

std::size_t HugePageSize() {
    static const std::size_t size = [] {
        std::ifstream in("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size");
        std::size_t bytes = 0;
        // The mask arithmetic needs a power of two, so another value counts as no huge pages.
        return in >> bytes && (bytes & (bytes - 1)) == 0 ? bytes : 0;
    }();
    return size;
}

bool AdviseHugePages(void* data, std::size_t bytes) {
    return Advise(WholePagesWithin(data, bytes, HugePageSize()), MADV_HUGEPAGE);
}

bool PrepareForFill(void* data, std::size_t bytes) {
    // Must come before the populate call: pages already mapped in small would not gain from the
    // advice at that moment. Its result does not affect the return value.
    AdviseHugePages(data, bytes);
    return Advise(WholePagesWithin(data, bytes, std::size_t(::sysconf(_SC_PAGESIZE))),
                  MADV_POPULATE_WRITE);
}

} // namespace tv
