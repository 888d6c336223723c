#include "banks/sfark_decoder/child_warm_up.h"

#include "platform/allocator_policy.h"

#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace tv {

namespace {

constexpr std::size_t kStackBytes = 128 * 1024;

std::uintptr_t PageSize() {
    return std::uintptr_t(::sysconf(_SC_PAGESIZE));
}

// Maps the pages of [begin, end) in one call; false when the kernel cannot.
bool Populate(std::uintptr_t begin, std::uintptr_t end, int advice) {
    begin &= ~(PageSize() - 1);
    end = (end + PageSize() - 1) & ~(PageSize() - 1);
    return begin < end && ::madvise(reinterpret_cast<void*>(begin), end - begin, advice) == 0;
}

// Each loaded object's segments, mapped for reading (a write to its data still copies the page).
int PopulateObject(dl_phdr_info* info, std::size_t, void*) {
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& h = info->dlpi_phdr[i];
        if (h.p_type != PT_LOAD) continue;
        const std::uintptr_t at = info->dlpi_addr + h.p_vaddr;
        Populate(at, at + h.p_memsz, MADV_POPULATE_READ);
    }
    return 0;
}

__attribute__((noinline)) void TouchStack() {
    [[maybe_unused]] volatile char stack[kStackBytes];
    for (std::size_t i = 0; i < kStackBytes; i += 4096)
        stack[i] = 0;
}

} // namespace

void WarmUpChild(std::size_t heapBytes) {
    // Freed heap stays in the process, so the job's buffers land on pages touched here.
    KeepFreedHeapInProcess();
    if (void* heap = std::malloc(heapBytes)) {
        const auto at = reinterpret_cast<std::uintptr_t>(heap);
        if (!Populate(at, at + heapBytes, MADV_POPULATE_WRITE)) std::memset(heap, 0, heapBytes);
        std::free(heap);
    }
    ::dl_iterate_phdr(PopulateObject, nullptr);
    TouchStack();
}

} // namespace tv
