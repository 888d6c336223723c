// The Standard MIDI File reader behind TMidiIO::ReadFile: one object per read. It collects a
// track's events in lists (one for format 1; meta plus one per channel for formats 0 and 2),
// pairs note-ons with note-offs first in, first out, and copies finished lists into the
// track table.
#pragma once
#include "core/midi_io.h"
#include "core/song_records.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tv {

class ByteSource;

class MidiFileReader {
public:
    MidiFileReader(TMidiIO& io, const std::string& fileName, bool skipWarnings);

    // Start of a read: option, pools, status text.
    void Begin();
    // Header, tracks and the finishing steps; false when the file is rejected.
    bool Read(ByteSource& source);

private:
    static constexpr uint32_t kMaxText = 10001;
    static constexpr uint8_t kNoStatus = 0xFF;

    // Open notes of one channel and key, oldest first (indexes into the channel's list).
    struct NoteFifo {
        std::vector<uint32_t> items;
        size_t head = 0;
        bool listed = false; // in usedFifos_
        bool Empty() const { return head == items.size(); }
    };

    // Reading (every byte counts against the chunk's remaining bytes).
    bool Get(uint8_t& b);
    bool ReadVlq(uint32_t& value);
    bool ReadBody(uint32_t length, const char* error, std::string& raw);
    bool ReadText(const char* error, std::string& text);
    static std::string TextFromBytes(const std::string& raw);
    void SkipBytes(uint32_t count);

    // Header and tracks.
    bool ReadHeader();
    void ReadTracks();
    void ReadTrack();
    bool FindNextTrack();
    void EndOfTrack();
    void StartNextSequence();
    void RebuildTracksFromChannels();
    void MoveListToTrack(TrackEvents& list, int track);
    void Finish();

    // Events.
    void ReadEvents();
    void ChannelEvent(uint8_t status, uint8_t data1);
    void SysEx();
    void Meta(uint8_t type);
    void MetaText(uint32_t ix, uint8_t type);
    void FixedMeta(uint32_t ix, uint8_t type);
    void ChordOrData(uint32_t ix, const std::string& raw);
    void SetTrackName(const std::string& name, bool onlyIfEmpty);

    TrackEvents& List(int chnl) { return lists_[multiList_ ? static_cast<size_t>(chnl + 1) : 0]; }
    uint32_t AddEvent(int chnl, uint8_t ctrl, uint8_t note, uint8_t vel);
    TrackDataRec& Event(int chnl, uint32_t ix) { return List(chnl)[ix]; }
    uint32_t AddPoolText(const std::string& text);
    void RecordChannel(int chnl, bool priority);
    void CloseNote(int chnl, uint8_t key);
    void SettleOpenNotes();
    void Warn(const std::string& text, bool information = false);
    int NamingTrack() const;

    TMidiIO& io_;
    std::string fileName_;
    bool skipWarnings_;
    ByteSource* src_ = nullptr;

    int64_t remaining_ = 0;
    bool readFailed_ = false;
    bool trackEnded_ = false;
    int64_t now_ = 0;
    uint8_t runningStatus_ = kNoStatus;
    int pendingStatus_ = -1; // a status that ended a SysEx, read without a delta time
    float scale_ = 1.0f;
    bool multiList_ = false;
    int trackNr_ = 0;
    int64_t sequenceStart_ = 0;
    bool absorbFirstDelta_ = false;
    std::array<TrackEvents, 17> lists_;
    std::vector<NoteFifo> openNotes_ = std::vector<NoteFifo>(16 * 128);
    std::vector<uint16_t> usedFifos_; // openNotes_ entries that got notes since the last settling
    std::array<int8_t, 256> trackChannel_{};
    bool mixedChannels_ = false;
    int countedEvents_ = 0;
    int textEvents_ = 0;
    int lyricEvents_ = 0;
    int unknownMeta_ = 0;
    bool tempoSeen_ = false;
};

} // namespace tv
