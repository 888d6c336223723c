// The options window tests' base: the application lives from the first test of a suite to
// its last; it goes before the process's exit handlers run, which Qt's input devices need.
#pragma once
#include <QApplication>

#include <gtest/gtest.h>

namespace tv::test {

class OptionsUiTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "options_ui_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) app = new QApplication(argc, argv);
    }
    static void TearDownTestSuite() {
        delete app;
        app = nullptr;
    }
    static inline QApplication* app = nullptr;
};

} // namespace tv::test
