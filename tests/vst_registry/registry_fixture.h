// Shared set-up of the registry tests: the host as start-up leaves it, a settings file and a
// plug-in tree in the test's own folder, the test plug-ins of this tree and the boxes shown.
#pragma once
#include "core/song.h"
#include "platform/ini_file.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_files.h"
#include "vst/registry/plugin_registry.h"
#include "vst/vst_host.h"
#include "vst/vst_plugin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace tv::test {

namespace fs = std::filesystem;

inline std::string TestPlugin(const std::string& variant) {
    return std::string(TVT_DIR) + "/tvt_" + variant + ".so";
}

// The settings section of this tree's own plug-ins.
inline std::string OwnSection(bool instruments) {
    return instruments ? (kOwnDLLType == T64BIT ? "VST Instruments 64" : "VST Instruments")
                       : (kOwnDLLType == T64BIT ? "VST effects 64" : "VST effects");
}

class RegistryTest : public testing::Test {
protected:
    void SetUp() override {
        fVSTHost().FormCreate();
        fVSTHost().SetSampleRate(44100);
        fVSTHost().SetBlockSize(512);
        fVSTHost().VendorString = "Tonvale";
        tree_ = TempPath("plugins");
        fs::create_directories(tree_);
        for (int t = 0; t < 256; ++t)
            DefaultTrack(t);
        Song().NumTracks = 0;
    }
    void TearDown() override { fVSTHost().FormDestroy(); }

    // A test plug-in copied into the tree (relative folder and name).
    std::string Install(const std::string& variant, const std::string& as) {
        const fs::path target = fs::path(tree_) / as;
        fs::create_directories(target.parent_path());
        fs::copy_file(TestPlugin(variant), target, fs::copy_options::overwrite_existing);
        return target.string();
    }
    MemIniFile Settings() const { return MemIniFile(ini_); }

    std::string ini_ = TempPath("Tonvale.ini");
    std::string tree_;
    ScriptedUi ui_;
    TPluginRegistry registry_{ini_};
};

} // namespace tv::test
