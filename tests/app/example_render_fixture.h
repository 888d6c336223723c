// The example song on TimGM6mb for the engine's real render: two voices at 16 times its speed
// to an instant null speaker device keep the debug build quick (the test skips without
// TimGM6mb). BeforeSong runs before the song is read.
#pragma once
#include "app_fixture.h"

#include "banks/sf2_riff.h"

#include <memory>

namespace tv::test {

class ExampleSongRenderTest : public AppTest {
protected:
    void SetUp() override;
    void TearDown() override;
    virtual void BeforeSong() {}
    // For BeforeSong: the main window with all its windows, started and shown.
    void ShowMainWindow();
    std::unique_ptr<TSf2Riff> bank;
};

} // namespace tv::test
