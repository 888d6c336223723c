#include "platform/page_advice.h"
#include "tests/support/vm_flags.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace tv {
namespace {

constexpr std::uintptr_t kHuge = 2 << 20;

const void* At(std::uintptr_t address) {
    return reinterpret_cast<const void*>(address);
}

// Only whole pages inside the block are advised, never a byte outside it.
TEST(PageAdvice, RangeIsTheWholePagesInsideTheBlock) {
    struct Row {
        const char* name;
        std::uintptr_t data;
        std::size_t bytes, page;
        std::uintptr_t begin, end;
    };
    const Row rows[] = {
        {"aligned both ends", kHuge, 2 * kHuge, kHuge, kHuge, 3 * kHuge},
        {"unaligned start", kHuge + 16, 2 * kHuge, kHuge, 2 * kHuge, 3 * kHuge},
        {"ends one short of a page", kHuge, 2 * kHuge - 1, kHuge, kHuge, 2 * kHuge},
        {"one page's size across a boundary", kHuge + 16, kHuge, kHuge, 0, 0},
        {"smaller than a page", kHuge, kHuge - 1, kHuge, 0, 0},
        {"no such pages", kHuge, 4 * kHuge, 0, 0, 0},
        {"past the top of the address space", UINTPTR_MAX - kHuge, 3 * kHuge, kHuge, 0, 0},
        {"4 kB pages", 0x1010, 0x3000, 0x1000, 0x2000, 0x4000},
    };
    for (const Row& row : rows) {
        const PageRange r = WholePagesWithin(At(row.data), row.bytes, row.page);
        EXPECT_EQ(r.Begin, row.begin) << row.name;
        EXPECT_EQ(r.End, row.end) << row.name;
    }
}

// A fresh block is advised onto huge pages over its aligned part and mapped in whole before
// anything touches it; the pages at its unaligned edges are left as they were.
TEST(PageAdvice, PrepareForFillMapsTheBlockInAhead) {
    const std::size_t pageSize = std::size_t(::sysconf(_SC_PAGESIZE));
    const std::size_t mapped = 4 * kHuge;
    auto* map = static_cast<char*>(
        ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(map, MAP_FAILED);
    char* block = map + pageSize + 16; // as a heap block starts: past a page and a header
    const std::size_t bytes = mapped - 2 * pageSize - 32;
    auto resident = [&] {
        std::vector<unsigned char> pages(mapped / pageSize);
        EXPECT_EQ(::mincore(map, mapped, pages.data()), 0);
        return pages;
    };
    const std::vector<unsigned char> before = resident();
    EXPECT_EQ(std::count(before.begin(), before.end(), 0), long(before.size())) << "untouched";
    if (!PrepareForFill(block, bytes)) GTEST_SKIP() << "kernel cannot map pages in ahead";
    const std::vector<unsigned char> after = resident();
    const std::size_t first = 2, last = mapped / pageSize - 2; // the whole pages of the block
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i] & 1, i >= first && i < last ? 1 : 0) << "page " << i;
    EXPECT_EQ(std::count(map, map + mapped, 0), long(mapped)) << "the contents stay zero";
    if (test::KernelHasHugePages()) {
        const auto flags = test::VmFlagsAt(map + mapped / 2);
        EXPECT_NE(std::find(flags.begin(), flags.end(), "hg"), flags.end());
    }
    ::munmap(map, mapped);
}

} // namespace
} // namespace tv
