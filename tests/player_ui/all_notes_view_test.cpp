#include "player/ui/all_notes_view.h"

#include "core/track_data.h"
#include "window_app.h"

#include <gtest/gtest.h>

#include <memory>

namespace tv {
namespace {

constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00; // 0x00BBGGRR
const QColor kBack(0xF0, 0xF0, 0xF0);

// A song in 4/4 at PPQN 96 whose tracks hold the notes the test adds.
struct MiniSong {
    std::unique_ptr<SongGlobals> song = std::make_unique<SongGlobals>();
    TMidiIO& io;
    TrackColors colors;
    explicit MiniSong(int tracks, int32_t length)
        : io(*(song->MidiIO = std::make_unique<TMidiIO>())) {
        io.PPQN = 96;
        io.BarSize = 4;
        io.BeatSize = 4;
        io.FullStopWhen = length;
        song->NumMidiTracks = song->NumTracks = tracks;
        colors.SetColor(1, kRed);
        colors.SetColor(2, kBlue);
        colors.SetColor(3, kGreen);
    }
    void Note(int track, int32_t when, int32_t length, uint8_t key) {
        TrackDataRec e;
        e.When = when;
        e.Ctrl = kNoteOn;
        e.Note = key;
        e.NLength = length;
        song->TrackInfo[size_t(track)].Data.push_back(e);
    }
    QImage Render(int w, int h) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::white);
        EXPECT_TRUE(RenderAllNotes(image, *song, colors, AllNotesLook{kBack, false, 1}));
        return image;
    }
};

QRgb Rgb(uint32_t bgr) {
    return qRgb(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// Rows of column x painted in colour c.
int RowsOfColour(const QImage& image, int x, uint32_t c) {
    int rows = 0;
    for (int y = 0; y < image.height(); ++y)
        rows += image.pixel(x, y) == Rgb(c) ? 1 : 0;
    return rows;
}

// Columns of row y (inside the frame) painted in the grid's grey.
std::vector<int> GreyColumns(const QImage& image, int y) {
    std::vector<int> xs;
    for (int x = 1; x < image.width() - 1; ++x)
        if (image.pixel(x, y) == QColor(Qt::gray).rgb()) xs.push_back(x);
    return xs;
}

// The grid's bar numbers need the application's fonts.
class AllNotesPicture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsurePlayerWindowApp(); }
};

TEST_F(AllNotesPicture, NotesAreLinesWhenLowAndRectanglesFromThreePixels) {
    struct Case {
        int Height;
        int Rows; // rows one long note covers
    };
    for (const Case c : {Case{40, 1}, Case{119, 1}, Case{120, 3}, Case{200, 5}}) {
        MiniSong s(1, 96 * 16);
        s.Note(1, 400, 700, 64);
        const QImage image = s.Render(400, c.Height);
        EXPECT_EQ(RowsOfColour(image, 200, kRed), c.Rows) << c.Height;
        // x = W x time div length = 104, length 182: columns 104 .. 285
        const int y = (127 - 64) * c.Height / 127;
        EXPECT_NE(image.pixel(103, y), Rgb(kRed)) << c.Height;
        EXPECT_EQ(image.pixel(104, y), Rgb(kRed)) << c.Height;
        EXPECT_EQ(image.pixel(285, y), Rgb(kRed)) << c.Height;
        EXPECT_NE(image.pixel(286, y), Rgb(kRed)) << c.Height;
        EXPECT_EQ(image.pixel(199, y), QColor(Qt::gray).rgb()) << c.Height; // bar line on top
    }
}

TEST_F(AllNotesPicture, MutedTrackShowsWhenItsFirstLayerPlays) {
    MiniSong s(2, 96 * 16);
    s.song->NumTracks = 4; // layers 3 and 4 both belong to track 1
    s.song->TrackInfo[3].ParentTrack = 1;
    s.song->TrackInfo[4].ParentTrack = 1;
    s.Note(1, 0, 96 * 16, 60);
    s.Note(2, 0, 96 * 16, 90);
    s.Note(3, 0, 96 * 16, 30); // layers' own notes are never drawn
    s.song->TrackInfo[1].Play = false;
    s.song->TrackInfo[2].Play = false;

    s.song->TrackInfo[3].Play = true;
    s.song->TrackInfo[4].Play = false;
    QImage image = s.Render(400, 40);
    EXPECT_EQ(RowsOfColour(image, 20, kRed), 1);  // drawn in the muted track's own colour
    EXPECT_EQ(RowsOfColour(image, 20, kBlue), 0); // no layer: stays silent
    EXPECT_EQ(RowsOfColour(image, 20, kGreen), 0);

    s.song->TrackInfo[3].Play = false;
    s.song->TrackInfo[4].Play = true; // a second layer is not looked at
    image = s.Render(400, 40);
    EXPECT_EQ(RowsOfColour(image, 20, kRed), 0);
}

TEST_F(AllNotesPicture, GridStepFollowsThePixelsPerBeat) {
    struct Case {
        int Bars;
        int Width;
        int Step; // bars between grid lines
    };
    // PixPerBeat = (W - 2) / (bars x 4): >= 4 every bar, >= 2 every 5th, else every 10th.
    for (const Case c : {Case{20, 402, 1}, Case{100, 1202, 5}, Case{500, 1602, 10}}) {
        MiniSong s(1, 96 * 4 * c.Bars);
        const QImage image = s.Render(c.Width, 40);
        const std::vector<int> xs = GreyColumns(image, 20);
        ASSERT_GE(xs.size(), 2u) << c.Bars;
        const float pixPerBar = float(c.Width - 2) / float(c.Bars);
        EXPECT_NEAR(xs[1] - xs[0], pixPerBar * float(c.Step), 1.0f) << c.Bars;
        // Bar numbers count from 2 at the end of bar 1: the first line is bar Step's end.
        EXPECT_NEAR(xs[0], pixPerBar * float(c.Step == 1 ? 1 : c.Step - 1), 1.0f) << c.Bars;
    }
}

TEST_F(AllNotesPicture, TimeSignatureChangeStartsANewBar) {
    MiniSong s(1, 96 * 4 * 2 + 96 * 3 * 4); // two 4/4 bars, four 3/4 bars
    s.io.MultipleTimeSignatures = true;
    s.io.TimeSignature = {TBarsBeats{0, 1, 1, 4, 4, 0}, TBarsBeats{96 * 8, 3, 1, 4, 3, 0}};
    const QImage image = s.Render(402, 40); // 20 beats: 20 px per beat
    const std::vector<int> xs = GreyColumns(image, 20);
    EXPECT_EQ(xs, (std::vector<int>{80, 160, 220, 280, 340, 400}));
}

TEST_F(AllNotesPicture, LengthZeroTakesTheLastNoteEndAndEmptySongsLeaveThePicture) {
    MiniSong s(1, 0);
    s.io.lastNoteEnd = 96 * 8;
    s.Note(1, 0, 96, 60);
    s.Render(100, 40);
    EXPECT_EQ(s.io.FullStopWhen, 96 * 8);

    for (const auto spoil : {+[](MiniSong& m) { m.song->NumMidiTracks = 0; },
                             +[](MiniSong& m) { m.io.BarSize = 0; }}) {
        MiniSong bad(1, 96 * 8);
        spoil(bad);
        QImage image(100, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        EXPECT_FALSE(RenderAllNotes(image, *bad.song, bad.colors, AllNotesLook{}));
        EXPECT_EQ(image.pixel(50, 20), QColor(Qt::white).rgb());
    }
}

} // namespace
} // namespace tv
