/*
 * Takes remote commands as a topic and a text, and answers requests for the song's state.
 * ParseDdeExecute turns the text into one typed DdeCommand without changing anything; DdeExecute
 * then acts on it through the host and the shared Song(). DdeExecute and DdeRequest both refuse
 * until the host reports that start-up is done.
 */
#include "app/startup/dde_commands.h"

#include "core/dde_output_name.h"
#include "core/song.h"
#include "platform/file_util.h"
#include "platform/text_codec.h"

#include <charconv>

namespace tv {
namespace {

// Where char is signed, the bytes of non-ASCII UTF-8 letters are negative; without the first test
// they would count as blanks and split names.
bool IsBlank(char c) {
    return c > 0 && c <= ' ';
}

void SkipBlanks(std::string_view text, size_t& at) {
    while (at < text.size() && IsBlank(text[at]))
        ++at;
}

// A double-quoted item from the quote at text[at]; "" stands for one quote, a missing closing
// quote takes the rest.
std::string QuotedItem(std::string_view text, size_t& at) {
    std::string item;
    for (++at; at < text.size(); ++at) {
        if (text[at] != '"') {
            item += text[at];
        } else if (at + 1 < text.size() && text[at + 1] == '"') {
            item += '"';
            // Steps onto the second quote of the pair, and the loop's own step then passes it:
            // "a""b" in quotes gives a"b.
            ++at;
        } else {
            // Leaves the position just after the closing quote, where SplitDdeItems goes on.
            ++at;
            break;
        }
    }
    return item;
}

// A whole item as a decimal integer with an optional sign.
std::optional<int> Integer(const std::string& item) {
    const char* first = item.data();
    const char* last = first + item.size();
    // from_chars accepts a minus sign but no plus, so a plus is skipped by hand.
    if (first != last && *first == '+') ++first;
    int value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // The number must use up the whole item, so "12a" fails, as do an empty item, a lone "+" and a
    // value too large for int.
    if (error != std::errc() || end != last || first == last) return std::nullopt;
    return value;
}

DdeCommand ParsePlay(std::string_view text, const std::string& midiFileName) {
    const std::string request(text);
    // An empty text means the speakers. "ToSpeakers" must match in full, while the other two are
    // tested as prefixes because GetFileName reads the output name from the same text.
    if (text.empty() || text == "ToSpeakers") return DdePlay{0, {}};
    if (text.starts_with("ToFile")) return DdePlay{1, GetFileName(request, midiFileName)};
    if (text.starts_with("ToBoth")) return DdePlay{2, GetFileName(request, midiFileName)};
    return std::monostate{};
}

// "t:v" of SetVolume and SetPan; a value that is no number is out of range.
std::optional<std::pair<int, int>> TrackAndValue(std::string_view text, int low, int high) {
    const std::vector<std::string> items = SplitDdeItems(text);
    if (items.size() != 2) return std::nullopt;
    // A track that is no number becomes 0 and fails the range check below. "3:100" with the limits
    // 0 and 254 gives the pair 3, 100; "x:100" gives nothing.
    const int track = Integer(items[0]).value_or(0);
    const std::optional<int> value = Integer(items[1]);
    if (track < 1 || !value || *value < low || *value > high) return std::nullopt;
    return std::pair(track, *value);
}

DdeCommand ParsePreset(std::string_view text) {
    const std::vector<std::string> items = SplitDdeItems(text);
    if (items.size() != 4) return std::monostate{};
    // An unreadable channel falls back to 1, and an unreadable bank or preset to 0. A channel that
    // is a number but outside 0..15 drops the whole command.
    const int channel = Integer(items[0]).value_or(1);
    if (channel < 0 || channel > 15) return std::monostate{};
    return DdeSetPreset{channel, items[1], Integer(items[2]).value_or(0),
                        Integer(items[3]).value_or(0)};
}

// Guards the index into TrackInfo: the track must exist in the song and not exceed 255.
bool ValidTrack(int track) {
    return track >= 1 && track <= Song().NumTracks && track <= 255;
}

} // namespace

// Splits at colons and blanks, ignoring blanks around a colon: "3 : 100" and "3 100" both give "3"
// and "100". Two colons in a row enclose an empty item, so "a::b" gives three items. Quotes let an
// item contain colons or blanks.
std::vector<std::string> SplitDdeItems(std::string_view text) {
    std::vector<std::string> items;
    size_t at = 0;
    SkipBlanks(text, at);
    while (at < text.size()) {
        if (text[at] == '"') {
            items.push_back(QuotedItem(text, at));
        } else {
            const size_t start = at;
            while (at < text.size() && !IsBlank(text[at]) && text[at] != ':')
                ++at;
            items.emplace_back(text.substr(start, at - start));
        }
        SkipBlanks(text, at);
        if (at < text.size() && text[at] == ':') {
            // A colon at the very end stands before an empty last item, which must be added here
            // because the loop is about to stop: "3:" gives "3" and "".
            if (at + 1 == text.size()) items.emplace_back();
            ++at;
            SkipBlanks(text, at);
        }
    }
    return items;
}

DdeCommand ParseDdeExecute(std::string_view topic, std::string_view text,
                           const std::string& midiFileName) {
    if (SameText(topic, "LoadMidiFile")) return DdeLoadMidiFile{std::string(text)};
    if (SameText(topic, "Play")) return ParsePlay(text, midiFileName);
    if (SameText(topic, "SetVolume")) {
        // A value outside the range leaves the branch without returning and ends as the empty
        // command below.
        if (auto v = TrackAndValue(text, 0, 254)) return DdeSetVolume{v->first, v->second};
    } else if (SameText(topic, "SetPan")) {
        if (auto p = TrackAndValue(text, -64, 64)) return DdeSetPan{p->first, p->second};
    } else if (SameText(topic, "SetPreset")) {
        return ParsePreset(text);
    }
    return std::monostate{};
}

std::string DdeTracksText() {
    const SongGlobals& song = Song();
    // Two tracks named Piano and Bass on channels 1 and 2 give "2|1, Piano|2, Bass|". The leading
    // number is the song's full count, even when the list stops at 255.
    std::string text = std::to_string(song.NumTracks) + "|";
    for (int t = 1; t <= song.NumTracks && t <= 255; ++t) {
        const TrackInfoRec& ti = song.TrackInfo[t];
        text += std::to_string(ti.DefMidiChnl) + ", " + ti.TrName + "|";
    }
    return text;
}

std::optional<std::string> DdeRequest(std::string_view item, DdeCommandHost& host) {
    if (!host.StartupDone()) return std::nullopt;
    using namespace std::string_literals;
    // The s suffix keeps the embedded zero byte as part of the string; built from a plain literal,
    // it would end before it.
    if (SameText(item, "Playing")) return host.Playing() ? "Y\0"s : "N\0"s;
    if (SameText(item, "LoadMidiFile")) return host.MidiFileName() + '\0';
    if (SameText(item, "Tracks")) return DdeTracksText() + '\0';
    return "\0\0"s;
}

// False means that start-up is not done, a file could not be loaded, an output path is not
// absolute or a preset could not be assigned. A command that was not understood, or one for a
// track that does not exist, still returns true.
bool DdeExecute(std::string_view topic, std::string_view text, DdeCommandHost& host) {
    if (!host.StartupDone()) return false;
    const DdeCommand command = ParseDdeExecute(topic, text, host.MidiFileName());
    if (const auto* load = std::get_if<DdeLoadMidiFile>(&command))
        return FileExists(load->Path) && host.LoadMidiFile(load->Path);
    if (const auto* play = std::get_if<DdePlay>(&command)) {
        // Paths from the socket are absolute: a relative one would land wherever the program
        // happens to run.
        if (play->WParam != 0 && !play->OutputFileName.starts_with('/')) return false;
        host.PlayRequest(play->WParam, play->OutputFileName);
    } else if (const auto* volume = std::get_if<DdeSetVolume>(&command)) {
        if (!ValidTrack(volume->Track)) return true;
        host.TrackVolume1Click();
        // The row is selected even for a track without a mixer strip; the new volume is stored
        // only when there is one.
        host.SetTracksInfoGridRow(volume->Track);
        if (!host.HasMixerStrip(volume->Track)) return true;
        Song().TrackInfo[volume->Track].NewVol = static_cast<uint16_t>(volume->Volume);
        host.ShowMixEditVol(volume->Track);
    } else if (const auto* pan = std::get_if<DdeSetPan>(&command)) {
        if (!ValidTrack(pan->Track)) return true;
        host.TrackPosition1Click();
        host.SetTracksInfoGridRow(pan->Track);
        if (!host.HasMixerStrip(pan->Track)) return true;
        // The parser admits only -64..64, so the value fits in the signed byte.
        Song().TrackInfo[pan->Track].NewPan = static_cast<int8_t>(pan->Pan);
        host.ShowMixEditPan(pan->Track);
    } else if (const auto* preset = std::get_if<DdeSetPreset>(&command)) {
        const SongGlobals& song = Song();
        // The preset goes to each MIDI track on the channel: if tracks 3 and 5 both use it, both
        // are assigned in turn. With no match nothing changes and the result is true.
        for (int t = 1; t <= song.NumMidiTracks && t <= 255; ++t) {
            if (song.TrackInfo[t].DefMidiChnl != preset->Channel) continue;
            host.SetTracksInfoGridRow(t);
            // The file is opened before any track changes, so a failure leaves them all.
            if (!host.AssignPreset(t, preset->SoundFile, preset->Bank, preset->Preset))
                return false;
        }
    }
    return true;
}

} // namespace tv
