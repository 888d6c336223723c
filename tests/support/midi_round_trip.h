// Round trip of a song through the MIDI file writer: read, analyse, save, read back, analyse,
// and compare both songs event by event after the normalisations a written file applies:
// - notes: the file holds note-on/note-off pairs that the reader pairs first in, first out, so
//   overlapping notes of one channel and key compare by their sorted starts and sorted ends
//   (running status, velocity-0 note-ons and the end-of-track event leave no event behind);
// - program changes compare without the bank in Vel: the analysis derives it from the
//   bank-select controllers before them (which are compared, file value and bank in force), and
//   the program change the analysis puts at the front of a track is not analysed itself;
// - lyric events are written as text events, and a text event may name a track that has no
//   name yet: the names of tracks holding lyric events are not compared; cue points and meta types
//   8, 9 and the unknown ones are not written; the Silent flags of texts follow the lyric counts
//   and are not compared;
// - pool indexes (texts, SysEx, chords) compare by what they point to;
// - the first read already did what the written file only repeats, so both sides agree on it:
//   formats 0 and 2 converted to format 1 (a format-2 song asks before the save and goes
//   through the save dialog, answered here), division above 1024 scaled to 1024, notes never
//   ended dropped, tempo changes moved into track 1, texts cut at a zero byte and 10001 bytes,
//   line breaks and the code page, controller values above 127, RMID and unknown chunks;
// - a gap over 0x0FFFFFFF ticks (the largest delta time) inside a track cannot be written: files
//   that have one are left out by their tests.
#pragma once
#include "core/bank_select.h"
#include "core/byte_source.h"
#include "core/core_hooks.h"
#include "core/song.h"
#include "platform/format.h"
#include "tests/support/scripted_ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace tv::test {

// Tracks holding lyric events.
inline std::set<int> LyricTracks() {
    std::set<int> tracks;
    for (int t = 1; t <= Song().NumMidiTracks; ++t)
        for (const TrackDataRec& ev : Song().TrackInfo[static_cast<size_t>(t)].Data)
            if (ev.Ctrl == kMeta && ev.Note == 0x05) tracks.insert(t);
    return tracks;
}

// The song held in the track table, one line per event and a line per track and for the song;
// the names of the tracks in unnamed are left out.
inline std::vector<std::string> RoundTripView(const std::set<int>& unnamed) {
    SongGlobals& song = Song();
    const TMidiIO& io = *song.MidiIO;
    std::vector<std::string> lines;
    lines.push_back(Format("song tracks %d ppqn %d bar %u/%u key %u/%u smpte %u:%u:%u:%u.%u "
                           "lastNote %d end %d",
                           song.NumMidiTracks, io.PPQN, io.BarSize, io.BeatSize,
                           io.KeySignature.Key, io.KeySignature.Mode, io.hr, io.mn, io.se, io.fr,
                           io.ff, io.lastNoteWhen, io.lastNoteEnd));
    for (const TBarsBeats& b : io.TimeSignature)
        lines.push_back(Format("signature %d bar %d beat %d %u/%u", b.When, b.BarNr, b.BeatNr,
                               b.BeatsPerBar, b.BeatLen));
    for (int t = 1; t <= song.NumMidiTracks; ++t) {
        const TrackInfoRec& ti = song.TrackInfo[static_cast<size_t>(t)];
        lines.push_back(Format("track %d chnl %d/%d name ", t, ti.MidiChnl, ti.DefMidiChnl) +
                        (unnamed.count(t) ? "-" : ti.TrName));
        // Note ends re-paired first in, first out per channel and key.
        std::map<std::pair<int, int>, std::vector<size_t>> byKey;
        for (size_t i = 0; i < ti.Data.size(); ++i)
            if (ti.Data[i].Ctrl == kNoteOn) byKey[{ti.Data[i].Chnl, ti.Data[i].Note}].push_back(i);
        std::vector<int64_t> end(ti.Data.size(), 0);
        for (const auto& [key, notes] : byKey) {
            std::vector<int64_t> ends;
            for (size_t i : notes)
                ends.push_back(int64_t{ti.Data[i].When} + ti.Data[i].NLength);
            std::sort(ends.begin(), ends.end());
            for (size_t k = 0; k < notes.size(); ++k)
                end[notes[k]] = ends[k];
        }
        for (size_t i = 0; i < ti.Data.size(); ++i) {
            const TrackDataRec& ev = ti.Data[i];
            std::string line = Format("%d %d %02X %d", t, ev.When, ev.Ctrl, ev.Chnl);
            bool silent = ev.Silent;
            switch (ev.Ctrl) {
            case kNoteOn:
                line += Format(" %u %u end %lld", ev.Note, ev.Vel, static_cast<long long>(end[i]));
                break;
            case kController:
                line += Format(" %u %u file %u", ev.Note, ev.Vel, ControllerFileValue(ev));
                break;
            case kProgramChange:
                line += Format(" %u", ev.Note);
                break;
            case kKeyPressure:
            case kPitchBend:
                line += Format(" %u %u", ev.Note, ev.Vel);
                break;
            case kChannelPressure:
                line += Format(" %u", ev.Note);
                break;
            case kSysEx:
                line += " data";
                if (ev.Pointr < io.SysExData.size())
                    for (uint8_t b : io.SysExData[ev.Pointr])
                        line += Format(" %02X", b);
                break;
            case kMeta:
                switch (ev.Note) {
                case 0x07:
                case 0x08:
                case 0x09:
                    continue; // not written
                case 0x00:
                    line += ev.Vel == 1 ? " seq text " + io.GetMessage(ev.Pointr)
                                        : Format(" seq %u", ev.Pointr);
                    break;
                case 0x01:
                case 0x05:
                    line += " text " + io.GetMessage(ev.Pointr);
                    silent = false;
                    break;
                case 0x02:
                case 0x04:
                case 0x06:
                    line += Format(" meta %u ", ev.Note) + io.GetMessage(ev.Pointr);
                    break;
                case 0x03:
                case 0x54:
                    line += Format(" meta %u", ev.Note);
                    break;
                case 0x20:
                case 0x21:
                    line += Format(" meta %u %u", ev.Note, ev.Vel);
                    break;
                case 0x51:
                    line += Format(" tempo %d", ev.Tempo);
                    break;
                case 0x58:
                case 0x59:
                    line += Format(" meta %u %08X", ev.Note, ev.Pointr);
                    break;
                case 0x7F:
                    if (ev.Vel == 1 && ev.Pointr < io.Chords.size()) {
                        const TChord& c = io.Chords[ev.Pointr];
                        line += Format(" chord %u %u %u %u", c.cr, c.ct, c.bn, c.bt);
                    } else {
                        line += " sequencer " + io.GetMessage(ev.Pointr);
                    }
                    break;
                default:
                    continue; // not written
                }
                break;
            default:
                break;
            }
            if (silent) line += " silent";
            lines.push_back(line);
        }
    }
    return lines;
}

// A fresh song table and song object, as before opening a file.
inline void ResetSong() {
    for (int t = 1; t <= 255; ++t)
        DefaultTrack(t);
    Song().NumMidiTracks = Song().NumTracks = 0;
    Song().MidiIO = std::make_unique<TMidiIO>();
    EmptyMarkerList();
}

// Saves the analysed song without dialogs: a format-2 song answers the question with Yes, and
// the save dialog (format 2, read-only file) gives the same name and format 1.
inline bool SaveHeadless(const std::string& path) {
    ScriptedUi ui;
    CoreHooks saved = Hooks();
    if (Song().MidiIO->wasType2) ui.Answer({mrYes});
    Hooks().Document.SaveMidiDialog = [path](const std::string&, bool, int, bool) {
        return std::optional<SaveMidiChoice>(SaveMidiChoice{path, 1});
    };
    std::string name = path;
    const bool ok = Song().MidiIO->SaveFile(name, false, false, false);
    Hooks() = saved;
    return ok;
}

// Reads (bytes, or the file when bytes is empty), analyses, saves to `written` and reads the
// written file back; every difference of the two songs is a test failure.
inline void ExpectRoundTrip(const std::vector<uint8_t>& bytes, const std::string& file,
                            const std::string& written) {
    ResetSong();
    bool read = false;
    if (bytes.empty()) {
        read = Song().MidiIO->ReadFile(file, true);
    } else {
        MemoryByteSource source(bytes);
        read = Song().MidiIO->ReadFrom(source, file, true);
    }
    if (!read) return; // a rejected file has nothing to write
    Song().MidiIO->AnalyzeTracks(0, true);
    const std::set<int> lyricTracks = LyricTracks();
    const std::vector<std::string> before = RoundTripView(lyricTracks);
    ASSERT_TRUE(SaveHeadless(written));
    ResetSong();
    ASSERT_TRUE(Song().MidiIO->ReadFile(written, true));
    Song().MidiIO->AnalyzeTracks(0, true);
    const std::vector<std::string> after = RoundTripView(lyricTracks);
    // Report the first difference only: one shifted event would repeat for the rest.
    const size_t n = std::min(before.size(), after.size());
    size_t i = 0;
    while (i < n && before[i] == after[i])
        ++i;
    if (i < n)
        ADD_FAILURE() << "first difference at line " << i << ":\n  read:    " << before[i]
                      << "\n  written: " << after[i];
    else
        EXPECT_EQ(before.size(), after.size()) << "lines after the common part differ";
}

} // namespace tv::test
