// The song render seen through the workspace: a window connected to the transport's signals
// hears the start, the blocks, the beats in order and one end of a real render of the example
// song; a workspace destroyed while its render plays stops it and waits for it.
#include "example_render_fixture.h"

#include "app/hosts/app_engine_host.h"
#include "banks/sf2_riff.h"
#include "core/song.h"
#include "engine/output/render_output_host.h"
#include "engine/render/headless_sounds.h"
#include "engine/render_globals.h"
#include "engine/voice/lookup_tables.h"
#include "platform/audio_null.h"
#include "tests/support/source_tree.h"

#include <QApplication>
#include <QWidget>

#include <cstdlib>

namespace tv::test {
namespace {

// A window that shows the render: it records what reaches it, in the window thread.
class Listener : public QWidget {
public:
    explicit Listener(SongTransport& t) {
        connect(&t, &SongTransport::playStarted, this, [this] { log.push_back("started"); });
        connect(&t, &SongTransport::levelsPlayed, this, [this](engine::BlockLevels l) {
            ++blocks;
            if (l.PeakLeft > 0 || l.PeakRight > 0) ++loudBlocks;
        });
        connect(&t, &SongTransport::beatPlayed, this, [this](int bar, int beat) {
            if (bar < lastBar || (bar == lastBar && beat <= lastBeat)) outOfOrder = true;
            lastBar = bar;
            lastBeat = beat;
            ++beats;
            if (log.back() != "beats") log.push_back("beats");
        });
        connect(&t, &SongTransport::playEnded, this, [this] { log.push_back("ended"); });
    }
    std::vector<std::string> log{"none"};
    int blocks = 0, loudBlocks = 0, beats = 0;
    int lastBar = -1, lastBeat = -1;
    bool outOfOrder = false;
};

class Transport : public ExampleSongRenderTest {};

TEST_F(Transport, AWindowHearsTheStartBlocksBeatsInOrderAndOneEnd) {
    Listener window(ws->Transport);
    RenderRequest request;
    request.Line = true;
    ws->Render = ws->RenderFactory(*ws, request);
    ASSERT_NE(ws->Render, nullptr);
    // The window releases the render when it hears the end, as the main window does.
    int ends = 0;
    QObject::connect(&ws->Transport, &SongTransport::playEnded, &window, [&] {
        ++ends;
        ws->Render.reset();
    });
    ASSERT_TRUE(WaitFor([&] { return ends > 0; }, 600));
    Pump();
    EXPECT_EQ(window.log, (std::vector<std::string>{"none", "started", "beats", "ended"}));
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(window.outOfOrder);
    EXPECT_GT(window.beats, 100); // about three minutes of 4/4 at the song's tempo
    EXPECT_GT(window.blocks, 50); // every second block of the speakers
    EXPECT_GT(window.loudBlocks, 0);
}

TEST_F(Transport, WorkspaceDestroyedWhileItsRenderPlays) {
    Listener window(ws->Transport);
    RenderRequest request;
    request.Line = true;
    ws->Render = ws->RenderFactory(*ws, request);
    ASSERT_NE(ws->Render, nullptr);
    ASSERT_TRUE(WaitFor([&] { return window.beats >= 4; }));
    ws.reset(); // stops the render and waits for its thread
    EXPECT_FALSE(engine::RunState().RenderActive);
    Pump();
}

} // namespace
} // namespace tv::test
