// Shared set-up of the vst tests: the host as start-up leaves it, paths of the test plug-ins
// of this tree, and the back-channel read-out.
#pragma once
#include "tests/support/scripted_ui.h"
#include "tests/vst/plugins/tvt_report.h"
#include "vst/host_time_info.h"
#include "vst/vst_host.h"
#include "vst/vst_plugin.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tv::test {

inline std::string PluginPath(const std::string& variant) {
    return std::string(TVT_DIR) + "/tvt_" + variant + ".so";
}

inline tvt::Report ReadReport(TVSTPlugin& plugin) {
    tvt::Report report{};
    EXPECT_EQ(plugin.VendorSpecific(tvt::kTvtIndex, tvt::kTvtReport, &report, 0), 1);
    return report;
}

class VstHostTest : public testing::Test {
protected:
    void SetUp() override {
        host().FormCreate();
        host().SetSampleRate(44100);
        host().SetBlockSize(4096);
        host().HostTempo = 120;
        host().HostVersion = 2300;
        host().VendorString = "Tonvale";
        host().VendorVersion = 2000;
        host().ProductString = "Tonvale2";
    }
    void TearDown() override { host().FormDestroy(); }

    static TfVSTHost& host() { return fVSTHost(); }

    // Opens a plug-in into VSTPlugins; nullptr (and nothing in the list) when Open fails.
    TVSTPlugin* Open(const std::string& path, bool showError = true) {
        auto plugin = std::make_unique<TVSTPlugin>();
        if (!plugin->Open(path, TINVALID, showError)) return nullptr;
        return VSTPlugins().Add(std::move(plugin));
    }
};

} // namespace tv::test
