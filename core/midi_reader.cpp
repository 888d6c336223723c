// TMidiIO::ReadFile: header, track chunks and the steps that finish a read.
#include "core/midi_reader.h"

#include "core/byte_source.h"
#include "core/channel_split.h"
#include "core/markers.h"
#include "core/smf_signature.h"
#include "core/song.h"
#include "core/tempo_move.h"
#include "core/text_pool.h"
#include "platform/file_util.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/ui_host.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace tv {
namespace {

// A format-1 track's channel: its first channel event's, or its last program change's. Taken
// from the events the track keeps, so that a note never ended or a note-on of velocity 0 (no
// event of its own) does not give the track a channel none of its events has.
int8_t KeptChannel(const TrackEvents& data) {
    int8_t chnl = -1;
    for (const TrackDataRec& ev : data) {
        const bool channelEvent = ev.Ctrl >= kNoteOn && ev.Ctrl <= kPitchBend && ev.Chnl >= 0;
        // The first channel event sets the channel and each later program change replaces it: a
        // note on channel 3 followed by program changes on 5 and 9 gives 9. Without channel events
        // the result stays -1.
        if (channelEvent && (chnl < 0 || ev.Ctrl == kProgramChange)) chnl = ev.Chnl;
    }
    return chnl;
}

} // namespace

bool TMidiIO::ReadFile(const std::string& fileName, bool skipWarnings) {
    MidiFileReader reader(*this, fileName, skipWarnings);
    // Runs before the file is looked for, so even a missing file leaves the song's pools cleared.
    reader.Begin();
    if (!FileExists(fileName)) return false;
    File_Age = FileAge(fileName);
    isReadOnly = IsReadOnlyFile(fileName);
    FileByteSource source(fileName);
    if (!source.IsOpen()) {
        Info("TFileStream.Create failed");
        return false;
    }
    return reader.Read(source);
}

bool TMidiIO::ReadFrom(ByteSource& source, const std::string& fileName, bool skipWarnings) {
    // Without a file on disk to ask, File_Age and isReadOnly keep the values they had before.
    MidiFileReader reader(*this, fileName, skipWarnings);
    reader.Begin();
    return reader.Read(source);
}

MidiFileReader::MidiFileReader(TMidiIO& io, const std::string& fileName, bool skipWarnings)
    : io_(io), fileName_(fileName), skipWarnings_(skipWarnings) {
    trackChannel_.fill(-1);
}

void MidiFileReader::Begin() {
    io_.PPQNorig = 96;
    io_.TextMessages.clear();
    io_.LyricsText.clear();
    io_.Chords.clear();
    io_.SysExData.clear();
    io_.FullStopWhen = 0;
    io_.SaveBackupAlways = false;
    io_.FromArrangement = false;
    io_.initialSilence = 0;
    StatusText("Reading Midi file ...");
    Ui().ProcessMessages();
    io_.zSkipWarnings = skipWarnings_;
    io_.NewUnsavedFile = false;
}

void MidiFileReader::Warn(const std::string& text, bool information) {
    if (skipWarnings_)
        Info(text);
    else
        MessageDlg(text, information ? DlgType::Information : DlgType::Warning, mbOK);
}

bool MidiFileReader::Read(ByteSource& source) {
    src_ = &source;
    if (!ReadHeader()) return false;
    // Once the header is accepted, a standard exception in the tracks does not reject the file: it
    // is reported, the events gathered so far go through the finishing steps, and the result is
    // still true.
    try {
        ReadTracks();
    } catch (const std::exception& e) {
        Info("MIDI read exception: %s", e.what());
        if (skipWarnings_)
            Info("An exception occured - the file was not correctly read");
        else
            MessageDlg("An exception occured - the file was not correctly read", DlgType::Error,
                       mbOK);
    }
    // Formats 0 and 2 keep what was read before a failure too.
    if (multiList_) RebuildTracksFromChannels();
    Finish();
    return true;
}

bool MidiFileReader::ReadHeader() {
    SmfSignature sig = ReadSmfSignature(*src_);
    if (sig == SmfSignature::BadRiff) {
        Warn("Tonvale cannot currently read this file structure.");
        return false;
    }
    if (sig == SmfSignature::NotMidi) {
        Warn("Not a valid MIDI file");
        return false;
    }
    uint32_t headerLen, format, tracks, division;
    if (!ReadBigEndian32(*src_, headerLen) || headerLen != 6) return false;
    if (!ReadBigEndian16(*src_, format) || !ReadBigEndian16(*src_, tracks)) return false;
    auto fileFormat = static_cast<uint8_t>(format & 0xFF);
    io_.midiType = io_.origMidiType = fileFormat;
    io_.wasType2 = fileFormat == 2;
    if (tracks >= 256) {
        Warn("Too many tracks (>255)!");
        return false;
    }
    auto& song = Song();
    song.NumMidiTracks = static_cast<int32_t>(tracks);
    if (tracks > 1 && fileFormat == 0) {
        Warn(Format("This file is wrongly encoded as MIDI Type 0 (=one single track)\r\nalthough "
                    "it contains %u tracks! It will be read as a MIDI Type 1 file.",
                    tracks));
        // origMidiType keeps the 0. The choice of lists below goes by midiType, so such a file is
        // collected track by track and not by channel.
        io_.midiType = 1;
    }
    if (io_.midiType >= 3) {
        Warn("Cannot read this kind of file!");
        return false;
    }
    if (!ReadBigEndian16(*src_, division)) return false;
    io_.PPQN = static_cast<int32_t>(division);
    if (division > 1024) {
        // A division of 1920 gives a factor of about 0.533, so a quarter note of 1920 file ticks
        // becomes 1024 song ticks.
        scale_ = 1024.0f / static_cast<float>(division);
        io_.PPQN = 1024;
    }
    // The tempo values were written for this resolution; the roll's tempo correction after a
    // change of PPQN scales from it.
    io_.PPQNorig = io_.PPQN;
    // With several lists, meta events (channel -1) go to list 0 and channel c to list c + 1;
    // format 1 puts everything in list 0.
    multiList_ = io_.midiType != 1;

    // Old names and events go once the last header check has passed, so a rejected header leaves
    // them in place. Entry 0 is not touched. Swapping with an empty temporary also gives up the
    // old storage, which clear() would normally keep.
    for (size_t t = 1; t < song.TrackInfo.size(); ++t) {
        song.TrackInfo[t].TrName.clear();
        song.TrackInfo[t].TrName0.clear();
        TrackEvents().swap(song.TrackInfo[t].Data);
    }
    io_.BarSize = io_.BeatSize = 4;
    io_.MultipleTimeSignatures = false;
    io_.TimeSignature.clear();
    io_.lastNoteWhen = io_.lastNoteEnd = 0;
    io_.KeySignature = TKeySignature{};
    // Zero stands for no tempo set yet; Finish replaces it with 500000 if it is still zero by
    // then.
    song.CurrentTempo = 0;
    return true;
}

void MidiFileReader::ReadTracks() {
    uint8_t id[4];
    bool haveId = src_->Read(id, 4) == 4;
    // One SEM1 chunk directly after the header is stepped over by its stated length, and the id
    // after it is then tested as the first track's.
    if (haveId && std::memcmp(id, "SEM1", 4) == 0) {
        uint32_t len;
        haveId = false;
        if (ReadBigEndian32(*src_, len)) {
            src_->Skip(len);
            haveId = src_->Read(id, 4) == 4;
        }
    }
    // The space before the first track is not searched as the gaps between tracks are: another id
    // here ends the reading without events, and Finish still runs.
    if (!haveId || std::memcmp(id, "MTrk", 4) != 0) return;
    for (trackNr_ = 1; trackNr_ <= Song().NumMidiTracks; ++trackNr_) {
        ReadTrack();
        // The count is tested first, so nothing is searched for after the last declared track.
        if (trackNr_ == Song().NumMidiTracks || !FindNextTrack()) break;
    }
}

// Byte-wise search for the next "MTrk"; skips unknown chunks and junk between tracks.
bool MidiFileReader::FindNextTrack() {
    if (readFailed_) return false;
    uint8_t id[4];
    if (src_->Read(id, 4) != 4) return false;
    while (std::memcmp(id, "MTrk", 4) != 0) {
        // The four bytes act as a sliding window: "xMTr" followed by "k" becomes "MTrk". Moving on
        // by one byte at a time finds an id at any offset.
        std::memmove(id, id + 1, 3);
        if (!src_->ReadByte(id[3])) return false;
    }
    return true;
}

void MidiFileReader::ReadTrack() {
    uint32_t len;
    if (!ReadBigEndian32(*src_, len)) {
        // Stops the search for further tracks as well; EndOfTrack is not run for this one.
        readFailed_ = true;
        return;
    }
    remaining_ = len;
    // Format 1 needs the count per track, as EndOfTrack drops the list of a track that counted
    // nothing. For format 2 it runs on across the sequences.
    if (io_.midiType != 2) countedEvents_ = 0;
    trackEnded_ = false;
    runningStatus_ = kNoStatus;
    pendingStatus_ = -1;
    // Format 1 tracks run side by side and all start at tick 0, while format 2 sequences are laid
    // end to end, each from the start worked out after the one before.
    now_ = io_.midiType == 2 ? sequenceStart_ : 0;
    absorbFirstDelta_ = io_.midiType == 2 && trackNr_ > 1;
    ReadEvents();
    EndOfTrack();
}

void MidiFileReader::EndOfTrack() {
    // Open notes are kept as indexes into the lists, so they must be settled before a list is
    // moved or loses entries.
    SettleOpenNotes();
    auto& song = Song();
    if (io_.midiType == 1) {
        TrackInfoRec& track = song.TrackInfo[static_cast<size_t>(trackNr_)];
        track.Play = true;
        if (countedEvents_ > 0)
            MoveListToTrack(lists_[0], trackNr_);
        else
            lists_[0].clear();
        // Must follow the move, since it looks at the events the track has kept. A track whose
        // list was dropped gets -1.
        track.MidiChnl = track.DefMidiChnl = KeptChannel(track.Data);
    } else if (io_.midiType == 2 && trackNr_ < song.NumMidiTracks) {
        StartNextSequence();
    }
}

// Format 2: the next sequence starts on the bar after the bar that follows this one's end.
void MidiFileReader::StartNextSequence() {
    int64_t last = now_;
    // In 4/4 at 96 ticks per beat, a sequence ending at 500 gives the target 884, inside bar 3, so
    // the next one starts on that bar's line at 768. One ending at 768 gives 1152, already a bar
    // line, which is used as it is.
    int64_t target = last + static_cast<int64_t>(io_.BarSize) * io_.PPQN;
    int64_t start = target;
    if (target <= INT32_MAX) {
        int32_t bar, beat, tick;
        // The bar arithmetic takes 32-bit ticks and the conversion back takes a 16-bit bar number.
        // A target beyond either range is not rounded to a bar line.
        io_.GetBarBeatTick(static_cast<int32_t>(target), bar, beat, tick);
        if ((beat != 1 || tick != 0) && bar <= 65535)
            start = io_.GetWhenFromBarBeat(static_cast<uint16_t>(bar), uint16_t{1});
    }
    // Rounding down must not place the next sequence before the end of this one, and marker times
    // are stored in 32 bits.
    start = std::clamp<int64_t>(start, last, INT32_MAX);
    std::string endText = "Sequence " + std::to_string(trackNr_) + " END";
    std::string nextText = "NEXT Sequence: " + std::to_string(trackNr_ + 1);
    auto addMarker = [&](const std::string& text, int64_t when) {
        AddMarker(text, static_cast<int32_t>(when), mrtTrackStart, static_cast<uint16_t>(trackNr_));
        // AddEvent takes no time argument, so now_ is moved to the marker's tick for the call and
        // put back afterwards.
        int64_t saved = now_;
        now_ = when;
        uint32_t ix = AddEvent(-1, kMeta, 6, 0);
        Event(-1, ix).Pointr = AddPoolText(text);
        now_ = saved;
    };
    addMarker(endText, last);
    addMarker(nextText, start);
    sequenceStart_ = start;
}

void MidiFileReader::MoveListToTrack(TrackEvents& list, int track) {
    // A note-on still without a length never became a playable note and is not carried into the
    // song.
    std::erase_if(list,
                  [](const TrackDataRec& ev) { return ev.Ctrl == kNoteOn && ev.NLength == 0; });
    auto& data = Song().TrackInfo[static_cast<size_t>(track)].Data;
    data = std::move(list);
    // A moved-from vector has no guaranteed content, so a fresh one makes sure the next track
    // starts with an empty list.
    list = TrackEvents();
}

// Formats 0 and 2: one track for the meta events, then one per channel that has events.
void MidiFileReader::RebuildTracksFromChannels() {
    auto& song = Song();
    song.NumMidiTracks = 0;
    for (int chnl = -1; chnl < 16; ++chnl) {
        TrackEvents& list = lists_[static_cast<size_t>(chnl + 1)];
        // Done before the emptiness test, as otherwise a channel holding nothing but such notes
        // would get a track without events.
        std::erase_if(list,
                      [](const TrackDataRec& ev) { return ev.Ctrl == kNoteOn && ev.NLength == 0; });
        if (list.empty()) continue;
        // Numbers are given without gaps: meta events plus channels 0 and 9 become tracks 1, 2 and
        // 3, with MidiChnl -1, 0 and 9.
        int n = ++song.NumMidiTracks;
        TrackInfoRec& track = song.TrackInfo[static_cast<size_t>(n)];
        track.MidiChnl = track.DefMidiChnl = static_cast<int8_t>(chnl);
        track.Play = true;
        MoveListToTrack(list, n);
    }
}

void MidiFileReader::Finish() {
    auto& song = Song();
    // Formats 0 and 2 are already separated by channel, so the split question is switched off for
    // them. A file marked format 0 with several tracks has midiType 1 by now and can still get it.
    if (io_.origMidiType == 2) {
        mixedChannels_ = false;
        Warn("This file was originally a Format 2 file. It has been converted\r\n to a Format 1 "
             "file with multiple Sequences.",
             true);
    } else if (io_.midiType == 0) {
        mixedChannels_ = false;
    }
    if (mixedChannels_) {
        const char* question =
            "There are tracks with MIDI data for more than one MIDI channel.\r\nDo you prefer to "
            "split them into more tracks now?\r\n\r\nYour selection will be saved in the "
            "Arrangement file\r\nif you choose to create one!";
        // An answer already stored is used without asking. When warnings are skipped the question
        // is just logged, the value stays negative and nothing is split.
        if (io_.DoSplitTracks < 0) {
            if (skipWarnings_)
                Info(question);
            else
                io_.DoSplitTracks =
                    MessageDlg(question, DlgType::Confirmation, mbYes | mbNo | mbYesToAll);
        }
        if (io_.DoSplitTracks == mrYes || io_.DoSplitTracks == mrYesToAll) SplitTracksByChannel();
    }
    if (unknownMeta_ > 0) Info("Skipped %d unknown meta events", unknownMeta_);
    // Comes after the split so that the loop runs over the final set of tracks.
    for (int t = 1; t <= song.NumMidiTracks; ++t) {
        TrackInfoRec& track = song.TrackInfo[static_cast<size_t>(t)];
        if (track.TrName.empty()) track.TrName = "Track " + std::to_string(t);
        track.TrName0 = track.TrName;
    }
    io_.Filename = fileName_;
    MoveTempoChangesToTrackOne();
    if (io_.BarSize == 0) io_.BarSize = 4;
    // Set after the steps above that depend on the format read; origMidiType and wasType2 still
    // tell what the file was.
    io_.midiType = 1;
    song.NumTracks = song.NumMidiTracks;
    // Pool entries point at events inside the tracks' Data, and those pointers do not survive a
    // resize, so this has to follow the moves, the split and the tempo step.
    RepointTextPool(io_, song.NumMidiTracks);
    io_.BuildLyrics(textEvents_, lyricEvents_);
    if (song.CurrentTempo == 0) song.CurrentTempo = 500000;
}

} // namespace tv
