// The application object of a window-test binary: made at the first call and never destroyed,
// since the input devices the clicks made and Qt's exit routines would outlive static teardown.
// Qt's font database keeps two fontconfig blocks it never frees; loading it while the leak
// checker looks away keeps them out of the exit report, where matching them to a name
// suppression would read the whole binary's debug information at every test's exit.
#pragma once
#include <QApplication>
#include <QFontDatabase>
#include <QStringList>

#include <string>

extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

namespace tv::test {

inline void EnsureTestApplication(const char* name) {
    static int argc = 1;
    static std::string program = name;
    static char* argv[] = {program.data(), nullptr};
    static QApplication* app = [] {
        auto* made = new QApplication(argc, argv);
        if (__lsan_disable) __lsan_disable();
        (void)QFontDatabase::families();
        if (__lsan_enable) __lsan_enable();
        return made;
    }();
    (void)app;
}

} // namespace tv::test
