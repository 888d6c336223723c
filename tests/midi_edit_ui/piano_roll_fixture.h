// The piano roll under test: a read song of two tracks (a 4/4 bar, then 3/4, a program change
// and a marker) in a roll at PPQN 96 with quarter notes 32 pixels wide and key rows 8 pixels
// high.
#pragma once
#include "core/byte_source.h"
#include "core/common.h"
#include "core/song.h"
#include "editors/midi/ui/piano_roll_form.h"
#include "editors/midi/ui/piano_roll_overview.h"
#include "editors/midi/ui/piano_roll_ruler.h"
#include "editors/midi/ui/piano_roll_view.h"
#include "platform/ini_file.h"
#include "player/track_colors.h"
#include "tests/midi_edit_ui/window_app.h"
#include "tests/support/smf_builder.h"

#include <QApplication>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>

namespace tv::test {

inline QColor Bgr(uint32_t c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

class PianoRollTest : public testing::Test {
protected:
    static constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000; // 0x00BBGGRR

    void SetUp() override {
        EnsureEditorWindowApp();
        Common().ScreenScale = 1.0f;
        for (int t = 1; t <= 255; ++t)
            DefaultTrack(t);
        EmptyMarkerList();
        Song().MidiIO = std::make_unique<TMidiIO>();
    }
    void TearDown() override {
        roll.reset();
        EmptyMarkerList();
        Song().NumMidiTracks = Song().NumTracks = 0;
        Song().MidiIO.reset();
    }

    // Track 1: 4/4 for one bar, then 3/4 from tick 384, a quarter note on key 60 at tick 96 and
    // a program change at tick 480; track 2: a note of length 0 on key 62 at tick 192.
    void ReadSong() {
        SmfTrack piano, bass;
        piano.TimeSignature(0, 4, 2).Text(0, 3, "Piano").NoteOn(96, 0, 60, 100).NoteOff(96, 0, 60);
        piano.TimeSignature(192, 3, 2).Program(96, 0, 5).NoteOn(96, 0, 48, 90);
        piano.NoteOff(96, 0, 48).EndOfTrack();
        bass.Text(0, 3, "Bass").NoteOn(192, 1, 62, 100).NoteOff(0, 1, 62).EndOfTrack();
        const Bytes bytes = SmfFile(1, 96, {piano, bass});
        MemoryByteSource source(bytes);
        ASSERT_TRUE(Song().MidiIO->ReadFrom(source, "song.mid", true));
        ASSERT_EQ(Song().NumMidiTracks, 2);
        Song().MidiIO->AnalyzeTracks(0, true); // note counts, signatures, song end
        ASSERT_TRUE(Song().MidiIO->MultipleTimeSignatures);
        auto marker = std::make_unique<TMarker>();
        marker->When = 700;
        marker->Txt = "Verse [user]";
        Song().Markers.push_back(std::move(marker));
    }

    // Track 1: a quarter note on key 60 at tick 96; track 2: no events and no channel yet.
    void ReadSongWithNewTrack() {
        SmfTrack piano, fresh;
        piano.Text(0, 3, "Piano").NoteOn(96, 0, 60, 100).NoteOff(96, 0, 60).EndOfTrack();
        fresh.Text(0, 3, "New").EndOfTrack();
        const Bytes bytes = SmfFile(1, 96, {piano, fresh});
        MemoryByteSource source(bytes);
        ASSERT_TRUE(Song().MidiIO->ReadFrom(source, "song.mid", true));
        Song().MidiIO->AnalyzeTracks(0, true);
    }

    // The roll with the song, 900 x 700, key 60's row in view.
    void MakeRoll(const std::string& settings = "[Pianoroll]\nVertical Zoom=4\n") {
        colors.SetColor(1, kRed);
        colors.SetColor(2, kBlue);
        MemIniFile ini;
        ini.SetText(settings + "[Track Colors]\nTrack1=" + Hex(kRed) + "\nTrack2=" + Hex(kBlue) +
                    "\n");
        roll = std::make_unique<TPianoRollForm>(ini, colors);
        roll->resize(900, 700);
        roll->show();
        roll->Init(0, 0);
        roll->SongOpened(1, 0, 400);
        QApplication::processEvents();
        // Key 60's row (centre 476) in the middle of the view.
        QScrollBar* v = roll->pPianoRoll->verticalScrollBar();
        v->setValue(476 - roll->pPianoRoll->viewport()->height() / 2);
        QApplication::processEvents();
    }
    static std::string Hex(uint32_t c) {
        char text[16];
        std::snprintf(text, sizeof text, "%X", c);
        return text;
    }

    // The roll's visible part and the colour at a roll point.
    QImage RollImage() { return roll->pPianoRoll->viewport()->grab().toImage(); }
    QColor RollPixel(const QImage& image, int x, int y) {
        return image.pixelColor(x - roll->HorzPosition(), y - roll->VertPosition());
    }
    // Columns x0..x1 of row y of the roll that show colour c.
    int ColumnsOf(const QImage& image, int x0, int x1, int y, const QColor& c) {
        int n = 0;
        for (int x = x0; x <= x1; ++x)
            n += RollPixel(image, x, y) == c ? 1 : 0;
        return n;
    }

    TrackColors colors;
    std::unique_ptr<TPianoRollForm> roll;
};

} // namespace tv::test
