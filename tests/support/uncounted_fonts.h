// Qt's font database keeps two fontconfig blocks it never frees. Loading it while the leak
// checker looks away keeps them out of the exit report, where matching them to a name
// suppression would read the whole test binary's debug information at every test's exit.
#pragma once
#include <QFontDatabase>
#include <QStringList>

extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

namespace tv::test {

// Right after the application object is made; later calls do nothing.
inline void LoadFontDatabaseUncounted() {
    static const bool loaded = [] {
        if (__lsan_disable) __lsan_disable();
        (void)QFontDatabase::families();
        if (__lsan_enable) __lsan_enable();
        return true;
    }();
    (void)loaded;
}

} // namespace tv::test
