// Set-up of the bridged plug-in tests: the host as start-up leaves it, with the bridge of the
// other bitness beside the "program" and the other tree's test plug-ins. Skips while the
// other tree is not built, and on machines that cannot run its programs.
#pragma once
#include "bridge/protocol/bridge_protocol.h"
#include "tests/support/other_bitness.h"
#include "tests/support/scripted_ui.h"
#include "tests/vst/plugins/tvt_report.h"
#include "vst/host_time_info.h"
#include "vst/vst_host.h"
#include "vst/vst_plugin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace tv::test {

inline std::string EnvPath(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// This tree's bridge program copied into folder under the name the host looks for.
inline void InstallOwnBridge(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(TONVALE_OWN_BRIDGE_PATH, folder / bridge::kEditionBridgeExecutable,
                               std::filesystem::copy_options::overwrite_existing);
}

class BridgedTest : public testing::Test {
protected:
    void SetUp() override {
        if (!OtherBitnessSkipReason().empty()) GTEST_SKIP() << OtherBitnessSkipReason();
        std::string tree = EnvPath("TONVALE_OTHER_TREE");
        bridge_ = tree + "/program/" + bridge::kEditionBridgeExecutable;
        plugins_ = tree + "/tests/vst/plugins";
        otherHost_ = tree + "/tests/vst/tvt_host";
        if (tree.empty() || !std::filesystem::exists(bridge_) ||
            !std::filesystem::exists(plugins_ + "/tvt_gain100.so"))
            GTEST_SKIP() << "the other tree's bridge and plug-ins are not built";
        host().FormCreate();
        host().ProgramFolder = std::filesystem::path(bridge_).parent_path().string() + "/";
        host().SetSampleRate(44100);
        host().SetBlockSize(4096);
        host().HostTempo = 120;
        host().HostVersion = 2300;
        host().VendorString = "Tonvale";
    }
    void TearDown() override { host().FormDestroy(); }
    static TfVSTHost& host() { return fVSTHost(); }

    std::string OtherPlugin(const std::string& variant) const {
        return plugins_ + "/tvt_" + variant + ".so";
    }
    // Opens into VSTPlugins; nullptr when Open fails.
    TVSTPlugin* Open(const std::string& path) {
        auto plugin = std::make_unique<TVSTPlugin>();
        if (!plugin->Open(path, TINVALID, true)) return nullptr;
        return VSTPlugins().Add(std::move(plugin));
    }
    TVSTPlugin* OpenOther(const std::string& variant) { return Open(OtherPlugin(variant)); }
    static std::intptr_t Query(TVSTPlugin& plugin, tvt::Request request) {
        return plugin.VendorSpecific(tvt::kTvtIndex, request, nullptr, 0);
    }

    std::string bridge_;
    std::string plugins_;
    std::string otherHost_;
};

} // namespace tv::test
