// Records of the song model: the track table entry and what it holds (programs, audio data),
// markers, chords and time-signature entries.
#pragma once
#include "core/activity_queue.h"
#include "core/relaxed.h"
#include "core/track_data.h"
#include "core/undo_snapshot.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tv {

class TSf2Riff;          // a sound bank (banks)
struct RPresetData;      // a preset of a bank (banks)
class TVSTPlugin;        // a hosted plug-in (vst)
class TMemoryMappedFile; // an audio track's mapped file
class TSerialComm;       // serial MIDI output (engine)

using TrackEvents = std::vector<TrackDataRec>;

// A track's sound source for one MIDI program.
struct TProgsRec {
    int32_t When = 0; // tick of the program change; 0 for the implicit first entry
    TSf2Riff* Sf2 = nullptr;
    std::string Sf2Orig; // file name of the bank as assigned
    uint8_t DefBank = 0, DefPreset = 0;
    uint8_t ArrBank = 0, ArrPreset = 0;
    RPresetData* PPreset = nullptr;
    bool Silent = false;
    int8_t Ovride = 0;
};

// An audio (WAV) track played from a memory-mapped file.
struct AudioTrackRec {
    std::string FileName;
    int32_t HeaderSize = 0;
    int32_t NumSmpls = 0;
    int32_t SampleRate = 0;
    uint8_t Bits = 0;
    uint8_t Chnls = 0;
    bool Active = false;
    TMemoryMappedFile* MemFile = nullptr;
    const uint8_t* dataStop = nullptr;
    uint8_t typ = 0; // 0/1 8-bit, 2/3 16-bit, 4/5 24-bit, 6/7 float; odd = stereo
    const void* data = nullptr;
};

// The piano roll's selected note of a track.
struct SelNoterec {
    int32_t EventNr = -1;
    int32_t Length0 = 0;
    bool MoveNote = false;
    bool NewNote = false;
};

// A sound source stored in the arrangement that this run cannot play (a VST instrument or a
// MIDI output port that is not there): its key suffix ("VSTi" or "MIDIOutPort") and value as
// read. The track stays silent and shows it; a save writes it back unchanged.
struct StoredSoundRec {
    std::string Key;
    std::string Value;
    bool Empty() const { return Key.empty(); }
};

// One track of the track table (tracks 1..255). The main window keeps the track's window
// controls in a table of its own. The mixer's values are written while a render plays.
struct TrackInfoRec {
    std::string TrName;
    std::string TrName0;
    int32_t NumNotes = 0;
    int8_t MidiChnl = -1; // 0..15, 16..63 layer and input slots; -1 none
    int8_t DefMidiChnl = -1;
    Relaxed<int8_t> Transpose = 0;
    uint16_t MidiOutPort = 0;
    uint16_t OrigTrack = 0;
    uint16_t numProgs = 0;
    uint16_t currProg = 0;
    uint16_t ParentTrack = 0;
    std::vector<TProgsRec> Progs;
    TVSTPlugin* VSTInstrument = nullptr;
    int32_t VSTIEventsIx = 0;
    AudioTrackRec* AudioData = nullptr;
    StoredSoundRec UnavailableSound;
    TrackEvents Data;
    std::vector<UndoSnapshot> UndoData; // the track undo store, newest last
    int32_t VSTIInstance = 0;
    int32_t NumVSTNotesDone = 0, NotesPlayed = 0, MaxNotesPlaying0 = 0;
    ActivityQueue MaxNotesPlaying; // notes sounding at each block, from the render
    int16_t GridRow = 0;
    bool Selected = false;
    bool VSTILockedProg = false, VSTIMustBeChnlZero = false;
    uint8_t DefBank = 0, DefPreset = 0;
    uint8_t Groove = 0;
    Relaxed<uint8_t> LPFIlterAmount = 255;
    Relaxed<uint16_t> NewVol = 100;
    uint16_t DefVol = 127;
    Relaxed<uint16_t> VelDyn = 0;
    Relaxed<int8_t> NewPan = 0;
    int8_t DefPan = 0;
    uint8_t PerfectPitch = 0;
    uint8_t PanSpreadType = 0, PanSpreadAmountLeft = 100, PanSpreadAmountRight = 100;
    bool PanSpreadNoPan = false;
    Relaxed<bool> Play = true;
    bool Active = true;
    bool NewName = false;
    bool IgnoreBanks = false;
    bool HasProgChange = false;
    bool LockPresetLive = false;
    Relaxed<bool> Muted = false;
    SelNoterec SelNote;
    TSerialComm* CommOut = nullptr;
};

enum TMarkerTypes : uint8_t { mrtStart, mrtTrackStart, mrtMetaEvent, mrtUser };

struct TMarker {
    int32_t When = 0;
    uint16_t Track = 0;
    TMarkerTypes TypeOf = mrtUser;
    std::string Txt;
};

// One chord of a chord meta event.
struct TChord {
    std::string name; // at most 10 characters
    int32_t when = 0;
    int32_t num = 0;
    bool skip = false;
    uint8_t cr = 0, ct = 0, bn = 0, bt = 0; // root, type, bass note, bass type
};

// One time-signature entry of the song.
struct TBarsBeats {
    int32_t When = 0;
    int32_t BarNr = 1;
    int32_t BeatNr = 1;
    uint16_t BeatLen = 4;
    uint8_t BeatsPerBar = 4;
    uint8_t Extra = 0;
};

} // namespace tv
