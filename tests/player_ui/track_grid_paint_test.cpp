// The track grid's kept pictures (cell texts, selection backgrounds) never leave an old cell on
// screen: after a change of data, selection or look, a grid that has painted before shows what
// a grid built after the change shows; and the grid paints its whole area, rows or not.
#include "core/song.h"
#include "player/ui/track_list.h"
#include "tests/player_ui/window_app.h"

#include <QImage>
#include <QLinearGradient>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tv {
namespace {

TrackInfoRec& Track(int t) {
    return Song().TrackInfo[size_t(t)];
}

// Six MIDI tracks with notes; tracks 2 and 5 selected.
class TrackGridPaint : public ::testing::Test {
protected:
    void SetUp() override {
        test::EnsurePlayerWindowApp();
        for (int t = 1; t <= 6; ++t) {
            DefaultTrack(t);
            TrackInfoRec& ti = Track(t);
            ti.OrigTrack = static_cast<uint16_t>(t);
            ti.MidiChnl = ti.DefMidiChnl = static_cast<int8_t>(t - 1);
            ti.TrName = "Track " + std::to_string(t);
            ti.NumNotes = 10 * t;
            TrackDataRec note;
            note.Ctrl = kNoteOn;
            ti.Data.assign(1, note);
            ti.Progs.assign(1, TProgsRec{});
        }
        Song().NumTracks = Song().NumMidiTracks = 6;
    }
    void TearDown() override {
        for (int t = 1; t <= 6; ++t)
            DefaultTrack(t);
        Song().NumTracks = Song().NumMidiTracks = 0;
    }
    // A grid of the song with its rows laid out; choosing the current row selected only it,
    // so the selection is put back.
    static void Build(TrackList& grid) {
        grid.Rebuild();
        grid.resize(1000, 250);
        grid.show();
        for (int t = 1; t <= 6; ++t)
            Track(t).Selected = t == 2 || t == 5;
    }
    static QImage Shot(TrackList& grid) { return grid.viewport()->grab().toImage(); }
};

QBrush Gradient(QColor top, QColor bottom) {
    QLinearGradient g(0, 0, 0, 1);
    g.setCoordinateMode(QGradient::ObjectMode);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return QBrush(g);
}

TEST_F(TrackGridPaint, AChangeShowsAsOnAGridBuiltAfterIt) {
    struct Change {
        const char* What;
        std::function<void(TrackList&)> Apply;
    };
    const Change changes[] = {
        {"another row selected", [](TrackList&) { Track(3).Selected = true; }},
        {"a row no longer selected", [](TrackList&) { Track(2).Selected = false; }},
        {"a selected track renamed", [](TrackList&) { Track(2).TrName = "Strings"; }},
        {"a track renamed", [](TrackList&) { Track(1).TrName = "Bass"; }},
        {"a selected track's note count", [](TrackList&) { Track(5).NumNotes = 4321; }},
        {"a selected track silenced", [](TrackList&) { Track(2).Play = false; }},
        {"another selection gradient",
         [](TrackList& grid) {
             grid.Look.SelectionBrush =
                 Gradient(QColor(0xF0, 0xD0, 0xD0), QColor(0xC0, 0x40, 0x40));
         }},
        {"a solid selection colour",
         [](TrackList& grid) { grid.Look.SelectionBrush = QColor(0xC0, 0xE0, 0xC0); }},
        {"a bigger font",
         [](TrackList& grid) {
             QFont f = grid.font();
             f.setPointSize(f.pointSize() + 3);
             grid.setFont(f);
         }},
    };
    for (const Change& change : changes) {
        SetUp();
        TrackList painted;
        Build(painted);
        Shot(painted); // keeps the texts and pictures of the look before the change
        change.Apply(painted);
        const QImage after = Shot(painted);
        TrackList fresh;
        Build(fresh);
        change.Apply(fresh);
        EXPECT_EQ(after, Shot(fresh)) << change.What;
        TearDown();
    }
}

TEST_F(TrackGridPaint, BackgroundBelowTheRowsAndInAGridWithoutRows) {
    TrackList grid;
    Build(grid);
    const QRgb base = grid.viewport()->palette().color(grid.viewport()->backgroundRole()).rgb();
    auto below = [&grid](const QImage& shot) {
        const int top = grid.rowViewportPosition(5) + grid.rowHeight(5); // below the last line
        QImage area = shot.copy(0, top, shot.width(), shot.height() - top);
        return area.convertToFormat(QImage::Format_RGB32);
    };
    QImage want(below(Shot(grid)).size(), QImage::Format_RGB32);
    want.fill(base);
    EXPECT_EQ(below(Shot(grid)), want);
    TrackList empty;
    empty.resize(grid.size());
    empty.show();
    want = QImage(Shot(empty).size(), QImage::Format_RGB32);
    want.fill(base);
    EXPECT_EQ(Shot(empty).convertToFormat(QImage::Format_RGB32), want);
}

} // namespace
} // namespace tv
