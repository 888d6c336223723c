// Value formats of the arrangement file's keys, and their read-back. Track keys of the
// [Arrangement] section are "Track " + number + " " + suffix; files of version 1326 or less
// number them by table position, newer ones by the track's number in the MIDI file.
#pragma once
#include "core/song_settings.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

class MemIniFile;
struct TrackInfoRec;
struct VstiInfo;
struct BankPathResult;

// Version stamp: "2.5.0.2" -> "2502".
std::string VersionDigits(const std::string& dotted);
// The running program's own number (digits of its version).
int32_t OwnVersionNumber();
// [File] "Version": the program's own number when missing; false when not an integer.
bool ReadArrVersion(const MemIniFile& arr, int32_t& version);
// The number that names a track's keys in a file of that version.
int32_t TrackKeyNumber(int32_t version, int track);
std::string TrackKey(int32_t number, std::string_view suffix);

// Play and active flags: "," + flag for every track, in MIDI-file order.
std::string PlayFlagsText(bool active);
// Applies a stored flag text to the tracks (list form, or the old one-character form).
void ApplyFlagsText(const std::string& text, bool active);
// [Arrangement] flags as the version stores them.
void ReadPlayFlags(const MemIniFile& arr, int32_t version);

std::string TracksOrderText();

// The bus table with the channels no track plays on reset to 0, joined by commas.
std::string MidiChnlToVSTBusText(std::array<int32_t, 64>& table);
// Element i is taken when above 0 and some track plays on channel i.
void ParseMidiChnlToVSTBus(const std::string& text, std::array<int32_t, 64>& table);
// Deletes the obsolete bus keys "n" and "MidiChnl n" for n in first..last.
void DeleteObsoleteBusKeys(MemIniFile& arr, int first, int last);

// "extras": volume x 1.27, pan, transpose, dynamics, groove, 1, channel, filter amount.
std::string ExtrasText(const TrackInfoRec& ti);
void ParseExtras(const std::string& text, int32_t version, bool isLayer, TrackInfoRec& ti);

// [Pan spread]: type, left, right, no-pan (no-pan is cleared first for type 0).
std::string PanSpreadText(TrackInfoRec& ti);
void ParsePanSpread(const std::string& text, TrackInfoRec& ti);

// "Sf2 Prog": bank path (";" as "?") before every entry whose bank differs from the one
// before, then bank:preset; entries joined by "; ". A bank that cannot be named is written
// as the default SoundFont.
std::string ProgListText(TrackInfoRec& ti, const std::function<BankPathResult(int prog)>& bankPath,
                         const std::string& defSf2);
// "Silent Progs": one element per program, "1" silent; empty when none is.
std::string SilentProgsText(const TrackInfoRec& ti);
std::vector<bool> ParseSilentProgs(const std::string& text);

std::string VstiText(const VstiInfo& vsti);
// A MIDI output port: its name for ports 1..999, else the number.
std::string MidiOutPortText(int port, const std::function<std::string(int)>& portName);

// GigaSampler dimension choices: bit k for each of the first five fields that is "1"; 0 when
// the text has fewer than four commas.
uint8_t ParseGigaDims(const std::string& text);

// Effect chains.
std::string EffectKey(const EffectEntry& e);
std::string EffectValue(const EffectEntry& e);
// Instance number of a key: digits between the last "(" and ")", or "[" and "]"; 1 when none.
int32_t EffectInstanceFromKey(const std::string& key);
// One stored effect; false for entries the reader drops (key begins with "?", four or fewer
// "?" in the value).
bool ParseEffectEntry(const std::string& key, const std::string& value, EffectEntry& e);
// The stored plug-in program entry: six-field or oldest form.
void GetEffectsDetails(const std::string& entry, std::string& fileName, bool& active,
                       int32_t& program, bool& replace, int32_t& left, int32_t& top);

// Tempo factor as the bit pattern of a 32-bit float.
int32_t FloatBits(float value);
float BitsFloat(int32_t bits);

// Automation lists: "Count", then "value;tick" per point.
void WriteAutoList(MemIniFile& arr, const char* section, const TAutoList& list, bool isFloat);
TAutoList ReadAutoList(const MemIniFile& arr, const char* section, bool isFloat);

// Names of the effect-chain sections: -1 pre-processing, 0 main bus, 1..16 buses.
std::string EffectChainSection(int bus);

} // namespace tv
