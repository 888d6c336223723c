#include "options/script/run_stack.h"

#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <exception>

#if defined(__SANITIZE_ADDRESS__)
#define TV_ASAN_FIBERS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TV_ASAN_FIBERS 1
#endif
#endif
#ifdef TV_ASAN_FIBERS
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace tv::script {

namespace {

size_t pageSize() {
    long page = sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<size_t>(page) : 4096;
}

// What the switched-to stack needs; makecontext passes no pointers, so it travels here.
struct Switch {
    ucontext_t caller{}, callee{};
    const std::function<void()>* work = nullptr;
    std::exception_ptr error;
    void* fakeStack = nullptr;
    const void* callerBottom = nullptr;
    size_t callerSize = 0;
};
thread_local Switch* tSwitch = nullptr;

// AddressSanitizer is told of each switch, so it tracks the stack in use.
void startSwitch([[maybe_unused]] void** fakeStack, [[maybe_unused]] const void* bottom,
                 [[maybe_unused]] size_t size) {
#ifdef TV_ASAN_FIBERS
    __sanitizer_start_switch_fiber(fakeStack, bottom, size);
#endif
}

void finishSwitch([[maybe_unused]] void* fakeStack, [[maybe_unused]] const void** bottom,
                  [[maybe_unused]] size_t* size) {
#ifdef TV_ASAN_FIBERS
    __sanitizer_finish_switch_fiber(fakeStack, bottom, size);
#endif
}

void entry() {
    Switch* s = tSwitch;
    finishSwitch(nullptr, &s->callerBottom, &s->callerSize);
    try {
        (*s->work)();
    } catch (...) {
        s->error = std::current_exception();
    }
    // Back to the caller (through uc_link) for good: this stack's fake frames may go.
    startSwitch(nullptr, s->callerBottom, s->callerSize);
}

} // namespace

RunStack::RunStack(size_t size) {
    size_t page = pageSize();
    size = (size + page - 1) / page * page;
    void* p = mmap(nullptr, size + page, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) return;
    // The lowest page stays unmapped for access, so running off the end faults at once.
    if (mprotect(p, page, PROT_NONE) != 0) {
        munmap(p, size + page);
        return;
    }
    base_ = p;
    size_ = size;
}

RunStack::~RunStack() {
    if (base_) munmap(base_, size_ + pageSize());
}

void RunStack::run(const std::function<void()>& work) {
    if (!base_) {
        work();
        return;
    }
    Switch s;
    s.work = &work;
    char* bottom = static_cast<char*>(base_) + pageSize();
    getcontext(&s.callee);
    s.callee.uc_stack.ss_sp = bottom;
    s.callee.uc_stack.ss_size = size_;
    s.callee.uc_link = &s.caller;
    makecontext(&s.callee, entry, 0);
    Switch* outer = tSwitch; // a run inside a host callback of another run
    tSwitch = &s;
    // The caller's context resumes here a second time when entry returns.
    volatile bool started = false;
    getcontext(&s.caller);
    if (!started) {
        started = true;
        startSwitch(&s.fakeStack, bottom, size_);
        setcontext(&s.callee);
    }
    finishSwitch(s.fakeStack, nullptr, nullptr);
    tSwitch = outer;
#ifdef TV_ASAN_FIBERS
    // Frames left by the run must not poison whatever reuses these addresses.
    __asan_unpoison_memory_region(bottom, size_);
#endif
    if (s.error) std::rethrow_exception(s.error);
}

} // namespace tv::script
