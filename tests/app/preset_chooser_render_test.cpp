// The preset chooser during a real song render to a null speaker device that keeps what it
// plays: a pick switches the channel's preset in the render at once, and the piano's repeated
// middle C turns into the string ensemble's.
#include "app_fixture.h"

#include "app/hosts/song_render.h"
#include "banks/ui/presets_menu.h"
#include "core/song.h"
#include "engine/output/render_output_host.h"
#include "engine/render/render.h"
#include "platform/audio_null.h"
#include "player/ui/track_list.h"
#include "tests/support/spectrum.h"
#include "tests/support/temp_files.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace tv::test {
namespace {

// Keeps every frame the render plays, with the rate it was opened at.
class KeptFrames {
public:
    void Add(const int16_t* frames, uint32_t count) {
        std::lock_guard lock(mutex_);
        frames_.insert(frames_.end(), frames, frames + 2 * count);
    }
    size_t Count() {
        std::lock_guard lock(mutex_);
        return frames_.size() / 2;
    }
    // Interleaved stereo of frames [from, to).
    std::vector<int16_t> Range(size_t from, size_t to) {
        std::lock_guard lock(mutex_);
        to = std::min(to, frames_.size() / 2);
        return {frames_.begin() + ptrdiff_t(2 * from), frames_.begin() + ptrdiff_t(2 * to)};
    }
    std::atomic<uint32_t> rate{44100};

private:
    std::mutex mutex_;
    std::vector<int16_t> frames_;
};

class KeepingDevice : public NullAudioDevice {
public:
    explicit KeepingDevice(KeptFrames& kept) : NullAudioDevice(Mode::RealTime), kept_(kept) {}
    int Open(uint32_t sampleRate, uint32_t blockFrames, AudioPull& pull) override {
        kept_.rate = sampleRate;
        return NullAudioDevice::Open(sampleRate, blockFrames, pull);
    }

protected:
    void Played(const int16_t* frames, uint32_t count) override { kept_.Add(frames, count); }

private:
    KeptFrames& kept_;
};

// The engine's render with its channel presets in sight.
class WatchedRender : public SongRender {
public:
    explicit WatchedRender(std::unique_ptr<engine::TRender> render) : render_(std::move(render)) {}
    void Stop() override { render_->Stop(); }
    void NewPreset(int track) override { render_->NewPreset(track); }
    RPresetData* ChannelPreset(int chnl) const { return render_->ChannelPreset(chnl); }

private:
    std::unique_ptr<engine::TRender> render_;
};

// Middle C on the piano every quarter note for 32 seconds.
std::string RepeatedMiddleC(const std::string& path) {
    std::string csv = "0, 0, Header, 1, 2, 480\n1, 0, Start_track\n1, 0, Tempo, 500000\n"
                      "1, 0, End_track\n2, 0, Start_track\n2, 0, Program_c, 0, 0\n";
    for (int beat = 0; beat < 64; ++beat) {
        csv += "2, " + std::to_string(beat * 480) + ", Note_on_c, 0, 60, 100\n";
        csv += "2, " + std::to_string(beat * 480 + 460) + ", Note_off_c, 0, 60, 0\n";
    }
    csv += "2, 30720, End_track\n0, 0, End_of_file\n";
    return CsvMidi(csv, path);
}

// Band levels (dB) from 125 Hz to 8 kHz in octaves.
std::vector<double> Octaves(const std::vector<int16_t>& stereo, double rate) {
    return BandLevelsDb(stereo, {125, 250, 500, 1000, 2000, 4000, 8000}, rate);
}

double LargestDifference(const std::vector<double>& a, const std::vector<double>& b) {
    double most = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        most = std::max(most, std::abs(a[i] - b[i]));
    return most;
}

double Rms(const std::vector<int16_t>& s) {
    double sum = 0;
    for (int16_t v : s)
        sum += double(v) * v;
    return s.empty() ? 0 : std::sqrt(sum / double(s.size()));
}

class PresetChooserRender : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        if (TimGm6mbPath().empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
        QuietStart();
        StartProgram({RepeatedMiddleC(TempPath("middle_c.mid"))});
        ASSERT_TRUE(WaitFor([] { return Song().NumTracks >= 2; }));
        ws->RenderFactory = [this](Workspace&,
                                   const RenderRequest& request) -> std::unique_ptr<SongRender> {
            auto render = engine::TRender::Start(request.FromList, request.File, request.Line);
            if (!render) return nullptr;
            auto watched = std::make_unique<WatchedRender>(std::move(render));
            running = watched.get();
            return watched;
        };
        engine::OutputOptions().SpeakerDevice = [this] {
            return std::make_unique<KeepingDevice>(kept);
        };
    }
    void TearDown() override {
        if (main && main->RenderRunning()) main->btnPlayToLine->click();
        if (main) WaitForEnd();
        engine::OutputOptions().SpeakerDevice = {};
        AppTest::TearDown();
    }
    // Waits until the device has played that many seconds in all.
    bool PlayedFor(double seconds) {
        return WaitFor([&] { return double(kept.Count()) >= seconds * kept.rate; }, 20);
    }
    std::vector<int16_t> Seconds(double from, double to) {
        return kept.Range(size_t(from * kept.rate), size_t(to * kept.rate));
    }
    KeptFrames kept;
    WatchedRender* running = nullptr;
};

TEST_F(PresetChooserRender, PickDuringARenderSwitchesTheChannelAtOnce) {
    const int piano = 2;
    ASSERT_EQ(Song().TrackInfo[piano].MidiChnl, 0);
    main->btnPlayToLine->click();
    ASSERT_TRUE(main->RenderRunning());
    ASSERT_NE(running, nullptr);
    ASSERT_TRUE(PlayedFor(3.0));
    EXPECT_EQ(running->ChannelPreset(0), Song().TrackInfo[piano].Progs[0].PPreset);

    // "Sound Preset" on the piano's row, then 000:048 clicked in the list.
    main->SetTracksInfoGridRow(piano);
    Pump();
    QToolButton* button = main->TrackInfoGrid->HeaderButton("btnSelPreset");
    ASSERT_TRUE(button && button->isVisible() && button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    Pump();
    auto* chooser = main->Windows.Get<TfPresetsMenu1>();
    ASSERT_TRUE(chooser && chooser->isVisible());
    const QList<QListWidgetItem*> found =
        chooser->ListBox->findItems("000:048 ", Qt::MatchStartsWith);
    ASSERT_EQ(found.size(), 1);
    chooser->ListBox->scrollToItem(found[0]);
    Pump();
    const QRect cell = chooser->ListBox->visualItemRect(found[0]);
    ASSERT_TRUE(chooser->ListBox->viewport()->rect().contains(cell.center()));
    const size_t pickedAt = kept.Count();
    QTest::mouseClick(chooser->ListBox->viewport(), Qt::LeftButton, {}, cell.center());

    const TProgsRec& program = Song().TrackInfo[piano].Progs[0];
    ASSERT_NE(program.PPreset, nullptr);
    EXPECT_EQ(program.PPreset->Bank, 0);
    EXPECT_EQ(program.PPreset->Preset, 48);
    EXPECT_EQ(running->ChannelPreset(0), program.PPreset); // at once, before any wait
    EXPECT_TRUE(main->RenderRunning());

    // Listen: two stretches of piano agree with each other; the strings after the pick differ.
    const double pick = double(pickedAt) / kept.rate;
    ASSERT_TRUE(PlayedFor(pick + 3.0));
    const std::vector<double> piano1 = Octaves(Seconds(0.5, 1.5), kept.rate);
    const std::vector<double> piano2 = Octaves(Seconds(1.5, 2.5), kept.rate);
    const std::vector<int16_t> afterPick = Seconds(pick + 1.0, pick + 3.0);
    const std::vector<double> strings = Octaves(afterPick, kept.rate);
    EXPECT_GT(Rms(afterPick), 100); // not silent
    EXPECT_LT(LargestDifference(piano1, piano2), 3.0);
    EXPECT_GT(LargestDifference(piano1, strings), 6.0);
    chooser->hide();
}

} // namespace
} // namespace tv::test
