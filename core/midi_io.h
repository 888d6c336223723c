// TMidiIO: the one song object. It holds what belongs to the song as a whole (resolution,
// time signatures, key, the text, lyric, chord and SysEx pools) and reads, analyses and
// writes the song held in the global track table (core/song.h).
#pragma once
#include "core/song_records.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tv {

class MemIniFile;
class ByteSource;

// One entry of a text pool: the text and the event that owns it (valid until that track's
// Data is resized).
struct TPoolText {
    std::string Text;
    TrackDataRec* Object = nullptr;
    uint32_t TextIndex = 0; // a lyric entry: its event's index in TextMessages
};
using TPoolTexts = std::vector<TPoolText>;

struct TKeySignature {
    uint8_t Key = 0;  // tonic pitch class 0..11
    uint8_t Mode = 0; // 0 major, 1 Lydian, 3 minor
};

class TMidiIO {
public:
    TMidiIO();
    ~TMidiIO() = default;
    TMidiIO(const TMidiIO&) = delete;
    TMidiIO& operator=(const TMidiIO&) = delete;

    // Text pools.
    std::string GetMessage(int64_t pointr) const;
    std::string GetLyrics(int64_t pointr) const;
    void SetMessage(int64_t pointr, const std::string& txt);
    int NewMessage(const std::string& txt);

    // Standard MIDI File reading and writing.
    bool ReadFile(const std::string& fileName, bool skipWarnings);
    // ReadFile on bytes from any source (tests, fuzzing); fileName only names the song.
    bool ReadFrom(ByteSource& source, const std::string& fileName, bool skipWarnings);
    bool SaveFile(std::string& nFileName, bool saveAs, bool mustSave, bool doSaveBackup);
    void BuildLyrics(int textCount, int lyricCount);
    // The MIDI tracks as packed event records inside an arrangement, and back; the read
    // expects a freshly created song object.
    void SaveMidiInArr(MemIniFile& arrangement);
    bool ReadMidiFromArr(const MemIniFile& arrangement);

    // Analysis.
    void AnalyzeTracks(int track, bool doInit);
    bool GetKeySignature();
    bool CheckEmptyBars(int size);

    // Bar, beat and tick arithmetic; bars and beats count from 1.
    void GetBarBeatTick(int32_t when, int32_t& bar, int32_t& beat, int32_t& tick) const;
    void GetBarBeat(int32_t when, int32_t& bar, int32_t& beat) const;
    int32_t GetWhenFromBarBeat(uint16_t bar, uint16_t beat) const;
    int32_t GetWhenFromBarBeat(double bar, double beat) const;
    int32_t GetBeatsPerBar(int32_t bar) const;
    int32_t GetBeatSize(int32_t when) const;
    int32_t GetInitialSilence() const;

    // SMPTE offset.
    uint8_t hr = 0, mn = 0, se = 0, fr = 0, ff = 0;
    uint8_t SeqNumber[2] = {0, 0}; // big-endian
    bool zSkipWarnings = false;
    int32_t lastNoteWhen = 0;
    std::string Filename;
    uint8_t LyricsNote = 255;
    uint8_t midiType = 1;
    uint8_t origMidiType = 1;
    bool wasType2 = false;
    TPoolTexts TextMessages;
    TPoolTexts LyricsText;
    std::vector<TChord> Chords;
    int32_t lastNoteEnd = 0;
    int32_t FullStopWhen = 0;
    bool NewUnsavedFile = false;
    bool isReadOnly = false;
    int32_t DoSplitTracks = -1; // -1 ask, 6 yes, 7 no, 14 yes without asking
    int32_t PPQN = 96;
    int32_t PPQNorig = 96;
    uint16_t BarSize = 4;
    uint16_t BeatSize = 4;
    double File_Age = 0;
    bool ForPreview = false;
    bool SaveBackupAlways = false;
    bool MultipleTimeSignatures = false;
    std::vector<TBarsBeats> TimeSignature;
    bool FromArrangement = false;
    int32_t initialSilence = 0;
    std::vector<std::vector<uint8_t>> SysExData;
    TKeySignature KeySignature;
    uint8_t LowNote = 255, HighNote = 0;
};

// The file browser's one-line description of a MIDI file, from its header only.
std::string GetFileInfo(const std::string& fileName);
std::string GetFileInfo(ByteSource& source);

} // namespace tv
