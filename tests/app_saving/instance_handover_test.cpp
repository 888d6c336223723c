// The hand-over between two instances in one process: the server gives the file to the main
// window, which takes existing songs only.
#include "app/startup/instance_handover.h"

#include "platform/file_util.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace tv {
namespace {

// The main window's side: the files handed over, in order of arrival.
class Arrivals {
public:
    void Add(const std::string& path) {
        std::lock_guard guard(lock);
        paths.push_back(path);
        arrived.notify_all();
    }
    std::string Next() {
        std::unique_lock guard(lock);
        arrived.wait_for(guard, std::chrono::seconds(2), [&] { return !paths.empty(); });
        if (paths.empty()) return "<none>";
        std::string path = paths.front();
        paths.erase(paths.begin());
        return path;
    }
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<std::string> paths;
};

TEST(InstanceHandOver, SecondStartReachesTheRunningWindow) {
    Arrivals window;
    auto deliver = [&window](const std::string& path) { window.Add(path); };
    EXPECT_FALSE(HandOverToRunningInstance("/none.mid")); // nothing runs yet
    ASSERT_TRUE(PublishInstance(deliver));
    EXPECT_FALSE(PublishInstance(deliver)); // a second one does not take over

    const std::string song = test::TempPath("Second song.mid");
    ASSERT_TRUE(WriteFileAtomic(song, "MThd"));
    EXPECT_TRUE(HandOverToRunningInstance(song));
    EXPECT_EQ(HandedOverSong(window.Next()), song);

    // A missing file is handed over but ignored by the window.
    EXPECT_TRUE(HandOverToRunningInstance(test::TempPath("missing.mid")));
    EXPECT_EQ(HandedOverSong(window.Next()), "");
    // So is a file that is no song.
    const std::string text = test::TempPath("notes.txt");
    ASSERT_TRUE(WriteFileAtomic(text, "text"));
    EXPECT_TRUE(HandOverToRunningInstance(text));
    EXPECT_EQ(HandedOverSong(window.Next()), "");
    EXPECT_EQ(HandedOverSong(""), "");

    // An empty hand-over (a start without a file) ends the second start, opens nothing.
    EXPECT_TRUE(HandOverToRunningInstance(""));
    RemoveInstanceMarker();
    EXPECT_FALSE(HandOverToRunningInstance(song));
    EXPECT_TRUE(window.paths.empty());
}

} // namespace
} // namespace tv
