// Shared set-up of the chooser and plug-in dialog tests: the application, the plug-in host as
// start-up leaves it, a registry with its settings file and a plug-in tree in the test's own
// folder, and the boxes shown.
#pragma once
#include "core/common.h"
#include "core/song.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_files.h"
#include "tests/support/test_application.h"
#include "vst/registry/plugin_registry.h"
#include "vst/vst_host.h"
#include "vst/vst_plugin.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace tv::test {

namespace fs = std::filesystem;

class ChooserTest : public testing::Test {
protected:
    static void SetUpTestSuite() { EnsureTestApplication("vst_chooser_tests"); }
    void SetUp() override {
        Common().IniFileName = ini_;
        Common().ScreenScale = 1.0f;
        fVSTHost().FormCreate();
        fVSTHost().SetSampleRate(44100);
        fVSTHost().SetBlockSize(512);
        tree_ = TempPath("plugins");
        fs::create_directories(tree_);
        for (int t = 0; t < 256; ++t)
            DefaultTrack(t);
        Song().NumTracks = 0;
    }
    void TearDown() override { fVSTHost().FormDestroy(); }

    static std::string TestPlugin(const std::string& variant) {
        return std::string(TVT_DIR) + "/tvt_" + variant + ".so";
    }
    // A test plug-in copied into the tree under a name of its own.
    std::string Install(const std::string& variant, const std::string& as) {
        const fs::path target = fs::path(tree_) / as;
        fs::copy_file(TestPlugin(variant), target, fs::copy_options::overwrite_existing);
        return target.string();
    }
    // An entry of the instrument list without a library behind it.
    void AddInstrument(const std::string& name, TDLLType type) {
        auto record = std::make_unique<TVstRecord>();
        record->Name = name;
        record->FilePath = tree_ + "/" + name + ".so";
        record->DLLType = type;
        registry_.VstInsts.push_back(std::move(record));
    }
    // The libraries of Debian's dpf-plugins-vst in dir linked into the tree; false when absent.
    bool LinkDpf(const std::string& dir) {
        if (!fs::exists(dir + "/Kars-vst.so")) return false;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().ends_with("-vst.so"))
                fs::create_symlink(entry.path(), fs::path(tree_) / entry.path().filename());
        return true;
    }
    // Runs the dialog modally; act runs inside the modal loop and must end it.
    static int RunModal(QDialog& dialog, std::function<void()> act) {
        QTimer::singleShot(0, &dialog, [&dialog, act = std::move(act)] {
            act();
            if (dialog.isVisible()) dialog.done(99); // act did not end it: fail loudly
        });
        return dialog.exec();
    }

    std::string ini_ = TempPath("Tonvale.ini");
    std::string tree_;
    ScriptedUi ui_;
    TPluginRegistry registry_{ini_};
};

} // namespace tv::test
