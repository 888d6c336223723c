// A real plug-in's own editor embedded under X: the window takes the plug-in's rectangle and
// the editor panel's X11 window has the plug-in's window as its child. Runs under Xvfb (the
// ctest entry vst_ui.EditorEmbedsUnderX); elsewhere it skips.
#include "tests/vst/vst_fixture.h"
#include "tests/vst_ui/window_app.h"
#include "vst/ui/vst_editor_window.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace tv {
namespace {

std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    return out;
}

class EditorEmbed : public test::VstHostTest {
protected:
    static void SetUpTestSuite() { test::EnsureVstWindowApp(); }
};

TEST_F(EditorEmbed, PluginEditorIsAChildOfThePanel) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server (xcb)";
    const std::string path = std::string(TVT_DPF_DIR) + "/3BandEQ-vst.so";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no " << path;
    TVSTPlugin* eq = Open(path);
    ASSERT_TRUE(eq);
    ASSERT_TRUE(eq->HasEditor);
    vst2::ERect rect = eq->GetEditRect();
    auto* window = new TVSTEWindow(EditorWindowHooks{}, nullptr);
    window->CreateEditor(*eq);
    EXPECT_EQ(window->width(), rect.right - rect.left);
    EXPECT_EQ(window->height(), rect.bottom - rect.top + window->ToolBarHeight());
    window->show();
    for (int i = 0; i < 20; ++i) {
        QTest::qWait(50);
        eq->EditIdle();
    }
    const std::string tree =
        Shell("xwininfo -children -id " + std::to_string(window->EditorPanel->winId()));
    EXPECT_EQ(tree.find("0 children"), std::string::npos) << tree;
    EXPECT_NE(tree.find("child"), std::string::npos) << tree;
    // The picture for a person to look at.
    if (const char* shot = std::getenv("TONVALE_EDITOR_SHOT"))
        window->screen()->grabWindow(0).save(shot);
    delete window;
}

} // namespace
} // namespace tv
