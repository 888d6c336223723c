// The folder scan's progress window on a real scan of the test plug-ins: it shows the library
// being tested and how far the scan is, answers the mouse while a library hangs in its probe,
// and its Cancel ends the scan at once, keeping what was found.
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_files.h"
#include "tests/vst_ui/window_app.h"
#include "vst/registry/plugin_registry.h"
#include "vst/ui/plugin_scan_window.h"
#include "vst/vst_host.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace tv::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Boxes are scripted; waits keep the windows alive as the program's do.
class LiveUi : public ScriptedUi {
public:
    void ProcessMessages() override {
        ++processed;
        QApplication::processEvents();
    }
};

class PluginScanWindow : public testing::Test {
protected:
    void SetUp() override {
        EnsureVstWindowApp();
        TfVSTHost& host = fVSTHost();
        host.FormCreate();
        host.SetSampleRate(44100);
        host.SetBlockSize(512);
        host.ProgramFolder = fs::path(TONVALE_OWN_BRIDGE_PATH).parent_path().string();
        fs::create_directories(tree);
        registry.ProbeDeadline = 10s;
        registry.hooks.ScanProgress = [this](int done, int total, const std::string& library) {
            if (!window) window = std::make_unique<TfPluginScan>();
            return window->Step(done, total, library);
        };
    }
    void TearDown() override { fVSTHost().FormDestroy(); }
    std::string Install(const std::string& variant) {
        const std::string target = tree + "/" + variant + ".so";
        fs::copy_file(std::string(TVT_DIR) + "/tvt_" + variant + ".so", target);
        return target;
    }

    LiveUi ui;
    std::string tree = TempPath("plugins");
    TPluginRegistry registry{TempPath("Tonvale.ini")};
    std::unique_ptr<TfPluginScan> window;
};

TEST_F(PluginScanWindow, ShowsTheLibraryAndCancelEndsAHangingProbeAtOnce) {
    const std::string hang = Install("hangopen");
    bool sawHang = false, clicked = false;
    // While the hanging library is tested: the window shows it, and a click on Cancel is taken.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!window || !window->isVisible() || clicked) return;
        if (window->lblLibrary->text() != "Testing hangopen.so") return;
        sawHang = true;
        EXPECT_EQ(window->pbScan->maximum(), 1);
        EXPECT_TRUE(window->btnCancel->isVisible());
        if (const char* folder = std::getenv("TONVALE_SCREENSHOT_DIR"))
            window->grab().save(QString(folder) + "/plugin-scan.png");
        clicked = true;
        QTest::mouseClick(window->btnCancel, Qt::LeftButton);
    });
    watch.start(100);
    const auto started = std::chrono::steady_clock::now();
    registry.PopulateNew(tree, false, nullptr, kScanBoth);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    EXPECT_TRUE(sawHang);
    EXPECT_TRUE(window->Cancelled());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(registry.BadLibraries.All().count(hang), 0u);
    EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(PluginScanWindow, EscapeCancelsAndStepsShowTheCount) {
    TfPluginScan scan;
    EXPECT_TRUE(scan.Step(2, 5, "/usr/lib/vst/some-plugin.so"));
    ASSERT_TRUE(scan.isVisible());
    EXPECT_EQ(scan.lblLibrary->text(), "Testing some-plugin.so");
    EXPECT_EQ(scan.pbScan->value(), 2);
    EXPECT_EQ(scan.pbScan->text(), "2 of 5");
    scan.activateWindow();
    QTest::keyClick(&scan, Qt::Key_Escape);
    EXPECT_FALSE(scan.Step(3, 5, "/usr/lib/vst/other.so"));
    EXPECT_FALSE(scan.isVisible());
}

} // namespace
} // namespace tv::test
