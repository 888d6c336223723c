// The hand-over between two instances in one process: the server posts the file to the main
// window's sink as an atom, and the window takes existing files only.
#include "app/instance_handover.h"

#include "platform/file_util.h"
#include "platform/single_instance_atoms.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace tv {
namespace {

// The main window's message queue.
class QueueSink : public MessageSink {
public:
    void Post(unsigned msg, std::uintptr_t wParam, std::intptr_t) override {
        std::lock_guard guard(lock);
        if (msg == WM_OPEN_FROM_INSTANCE) atoms.push_back(wParam);
        arrived.notify_all();
    }
    std::intptr_t Send(unsigned, std::uintptr_t, std::intptr_t) override { return 0; }
    std::uintptr_t Next() {
        std::unique_lock guard(lock);
        arrived.wait_for(guard, std::chrono::seconds(2), [&] { return !atoms.empty(); });
        if (atoms.empty()) return 0;
        std::uintptr_t atom = atoms.front();
        atoms.erase(atoms.begin());
        return atom;
    }
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<std::uintptr_t> atoms;
};

TEST(InstanceHandOver, SecondStartReachesTheRunningWindow) {
    QueueSink window;
    const MsgHandle handle = RegisterSink(window);
    EXPECT_FALSE(HandOverToRunningInstance("/none.mid")); // nothing runs yet
    ASSERT_TRUE(PublishInstance(handle));
    EXPECT_FALSE(PublishInstance(handle)); // a second one does not take over

    const std::string song = test::TempPath("Second song.mid");
    ASSERT_TRUE(WriteFileAtomic(song, "MThd"));
    EXPECT_TRUE(HandOverToRunningInstance(song));
    const std::uintptr_t atom = window.Next();
    EXPECT_EQ(TakeHandedOverFile(atom), song);
    EXPECT_EQ(GlobalGetAtomName(static_cast<uint16_t>(atom), 1000), ""); // dropped after use

    // A missing file is handed over but ignored by the window.
    EXPECT_TRUE(HandOverToRunningInstance(test::TempPath("missing.mid")));
    EXPECT_EQ(TakeHandedOverFile(window.Next()), "");
    // So is a file that is no song.
    const std::string text = test::TempPath("notes.txt");
    ASSERT_TRUE(WriteFileAtomic(text, "text"));
    EXPECT_TRUE(HandOverToRunningInstance(text));
    EXPECT_EQ(TakeHandedOverFile(window.Next()), "");
    EXPECT_EQ(TakeHandedOverFile(0), "");
    EXPECT_EQ(TakeHandedOverFile(0x12345), "");

    // An empty hand-over (a start without a file) ends the second start, opens nothing.
    EXPECT_TRUE(HandOverToRunningInstance(""));
    RemoveInstanceMarker();
    EXPECT_FALSE(HandOverToRunningInstance(song));
    UnregisterSink(handle);
    EXPECT_TRUE(window.atoms.empty());
}

} // namespace
} // namespace tv
