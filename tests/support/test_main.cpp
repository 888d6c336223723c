// GoogleTest main: every test case runs with HOME, the XDG folders and TMPDIR in a fresh
// temporary folder, windows on the offscreen platform, and the debug log gate re-read.
#include "platform/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// One listener serves the whole run, so folder_ holds the current test's folder and is replaced at
// each start.
class PerTestFolders : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override {
        // temp_directory_path reads TMPDIR, which is why OnTestEnd puts the original back:
        // otherwise the next folder would be made inside one already removed.
        std::string base =
            (std::filesystem::temp_directory_path() / "tonvale-test-XXXXXX").string();
        // mkdtemp writes the final name over the X's in base. Without a folder the run stops,
        // before a test can use the real home.
        if (!mkdtemp(base.data())) std::abort();
        folder_ = base;
        for (const char* sub : {"home", "config", "data", "runtime", "tmp"})
            std::filesystem::create_directories(folder_ / sub);
        std::filesystem::permissions(folder_ / "runtime", std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        setenv("HOME", (folder_ / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (folder_ / "runtime").c_str(), 1);
        setenv("TMPDIR", (folder_ / "tmp").c_str(), 1);
        tv::RefreshLogGate();
    }
    void OnTestEnd(const testing::TestInfo&) override {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing.
        std::filesystem::remove_all(folder_, ec);
        setenv("TMPDIR", original_tmp_.c_str(), 1);
    }

private:
    std::filesystem::path folder_;
    // Read when main creates the listener, before a test start changes TMPDIR.
    std::string original_tmp_ = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
};

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testing::InitGoogleTest(&argc, argv);
    // The listener list takes ownership, so nothing here deletes it.
    testing::UnitTest::GetInstance()->listeners().Append(new PerTestFolders);
    return RUN_ALL_TESTS();
}
