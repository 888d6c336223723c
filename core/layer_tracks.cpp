/*
 * Finds free MIDI channels and adds layer, audio and empty MIDI tracks to the shared song's track
 * table. AddLayerTrack resolves the parent, picks a channel and raises NumTracks before
 * InitLayerTrack fills the new entry; NewMidiTrack fills its entry first and raises the counts
 * afterwards. Both end by telling the views through DocumentHost. Audio records are owned through
 * raw pointers in TrackInfoRec, so a replacement has to pass through FreeAudioData.
 */
#include "core/layer_tracks.h"

#include "core/audio_track_file.h"
#include "core/core_options.h"
#include "core/document_host.h"
#include "core/file_types.h"
#include "core/memory_mapped_file.h"
#include "core/song.h"
#include "platform/file_util.h"
#include "platform/ui_host.h"

#include <memory>

namespace tv {
namespace {

// Throws std::out_of_range for a number outside the table.
TrackInfoRec& Track(int track) {
    return Song().TrackInfo.at(static_cast<size_t>(track));
}

bool ChannelUsed(int chnl, int first, int last) {
    for (int t = first; t <= last && t <= 255; ++t)
        if (Track(t).MidiChnl == chnl) return true;
    return false;
}

} // namespace

void FreeAudioData(TrackInfoRec& ti) {
    if (!ti.AudioData) return;
    delete ti.AudioData->MemFile;
    delete ti.AudioData;
    ti.AudioData = nullptr;
}

bool IsDrumChannel(int chnl) {
    // DrumChannels is a bit mask with bit 0 for channel 0; the range test comes first because a
    // shift by a negative or too large count is undefined.
    return chnl >= 0 && chnl < 64 && (Options().DrumChannels >> chnl & 1) != 0;
}

int GetNextFreeMidiChnl(int slot, bool percussion) {
    const SongGlobals& song = Song();
    if (slot == 2) {
        for (int c = 32; c <= 63; ++c)
            if (!ChannelUsed(c, song.NumMidiTracks + 1, song.NumTracks)) return c;
        return -1;
    }
    const int base = slot == 1 ? 16 : 0;
    for (int c = base; c < base + 16; ++c) {
        if (!percussion && (c == 9 || c == 25)) continue;
        if (!ChannelUsed(c, 1, song.NumMidiTracks)) return c;
    }
    return -1;
}

void InitLayerTrack(int track, int parent, int chnl, const DocumentHost& host) {
    TrackInfoRec& ti = Track(track);
    const TrackInfoRec& p = Track(parent);
    // The whole record is copied first, so whatever belongs to the parent alone must be reset
    // below; a shared AudioData pointer would be deleted twice.
    ti = p;
    ti.Data.clear();
    ti.UndoData.clear();
    ti.AudioData = nullptr;
    ti.VSTInstrument = nullptr;
    ti.CommOut = nullptr;
    ti.TrName = "Layer for track " + std::to_string(parent);
    ti.ParentTrack = static_cast<uint16_t>(parent);
    ti.OrigTrack = static_cast<uint16_t>(track);
    ti.MidiChnl = ti.DefMidiChnl = static_cast<int8_t>(chnl);
    ti.MidiOutPort = 0;
    ti.Play = true;
    ti.Active = true;
    ti.Muted = false;
    ti.Selected = false;
    if (ti.currProg >= ti.Progs.size()) ti.currProg = 0;
    ti.NumNotes = 0;
    host.ViewsHost().TrackCreated(track);
}

int AddLayerTrack(int focused, const DocumentHost& host) {
    SongGlobals& song = Song();
    if (focused < 1 || focused > song.NumTracks || song.NumTracks >= 255) return 0;
    // A layer of a layer is attached to the original parent, so layers stay one level deep.
    const int parent = Track(focused).ParentTrack != 0 ? Track(focused).ParentTrack : focused;
    // Drum layers share channel 25 without a search; other layers fail when 32..63 are taken.
    const int chnl = IsDrumChannel(Track(parent).MidiChnl) ? 25 : GetNextFreeMidiChnl(2);
    if (chnl < 0) return 0;
    song.NumTracks += 1;
    InitLayerTrack(song.NumTracks, parent, chnl, host);
    return song.NumTracks;
}

bool SetAudioTrack(int track, std::string fileName, bool noMessages) {
    if (!fileName.empty() && LowCaseFileExt(fileName).empty()) fileName += ".wav";
    auto audio = std::make_unique<AudioTrackRec>();
    audio->FileName = fileName;
    TrackInfoRec& ti = Track(track);
    if (!ReadAudioTrackRec(fileName, *audio)) {
        if (!noMessages)
            MessageDlg("Audio file not found or not supported: " + fileName, DlgType::Error, mbOK);
        FreeAudioData(ti);
        ti.AudioData = audio.release(); // the file name stays for the next save
        return false;
    }
    audio->Active = true;
    auto mem = std::make_unique<TMemoryMappedFile>();
    mem->SetAccessMode(amRead);
    mem->SetCreationDistribution(cdOpenExisting);
    try {
        // SetFileName measures the file but does not map it; if it throws, the unique_ptr still
        // owns mem and frees it.
        mem->SetFileName(fileName);
        audio->MemFile = mem.release();
    } catch (const EMemoryMappedFile& e) {
        if (!noMessages) MessageDlg(e.what(), DlgType::Error, mbOK);
        audio->Active = false;
    }
    FreeAudioData(ti);
    ti.AudioData = audio.release();
    return ti.AudioData->Active;
}

bool NewMidiTrack(const DocumentHost& host) {
    SongGlobals& song = Song();
    if (song.NumTracks >= 255) return false;
    const int t = song.NumTracks + 1;
    DefaultTrack(t);
    int chnl = GetNextFreeMidiChnl(0);
    if (chnl < 0) chnl = GetNextFreeMidiChnl(1);
    // -1 is stored when both channel groups are full.
    Track(t).MidiChnl = Track(t).DefMidiChnl = static_cast<int8_t>(chnl);
    song.NumTracks = t;
    // The MIDI tracks sit in front of the others, so their count grows just when no other track
    // lies between.
    if (song.NumMidiTracks == t - 1) song.NumMidiTracks = t;
    host.ViewsHost().TrackCreated(t);
    return true;
}

} // namespace tv
