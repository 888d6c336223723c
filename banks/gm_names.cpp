/*
 * Turns the text of the instrument-name list into records, keeps a complete list compiled in, and
 * picks which copy on disk is to be read. ChooseInstrumentNameList returns a path and, where
 * needed, writes the compiled-in text to disk; loading that file and passing its text to
 * ParseInstrumentNames is left to the caller. The compiled-in text follows the same line rules as
 * a file, so an edit to it must keep to them. Nothing here holds state between calls.
 */
#include "banks/gm_names.h"

#include "platform/file_util.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <charconv>

namespace tv {

namespace {

// 2014-06-13 in days since 1899-12-30: copies older than this lack later corrections.
constexpr double kListDate = 41803.0;

// The parser drops the first four lines unseen; here these are the "#" lines up to "# PIANO", and
// an entry moved above that point would be lost. Programs are written from 1 and stored from 0.
constexpr std::string_view kBuiltIn = R"LIST(# MIDI Instruments (Voices)
# type (GM=0, GS=1, Roland SC-88=2, MT-32=3, XG=4)
# patch number(+1,), Bank Select MSB, LSB, instrument name
# PIANO
0, 1, 0, 0, Acoustic Grand
1, 1, 8, 0, Piano 1w
4, 1, 0, 1, Grand PianoK
0, 2, 0, 0, Bright Acoustic
0, 3, 0, 0, Electric Grand
0, 4, 0, 0, Honky-Tonk
0, 5, 0, 0, Electric Piano 1
0, 6, 0, 0, Electric Piano 2
0, 7, 0, 0, Harpsichord
0, 8, 0, 0, Clavinet
0, 9, 0, 0, Celesta
0, 10, 0, 0, Glockenspiel
0, 11, 0, 0, Music Box
0, 12, 0, 0, Vibraphone
0, 13, 0, 0, Marimba
0, 14, 0, 0, Xylophone
0, 15, 0, 0, Tubular Bells
0, 16, 0, 0, Dulcimer
0, 17, 0, 0, Drawbar Organ
0, 18, 0, 0, Percussive Organ
0, 19, 0, 0, Rock Organ
0, 20, 0, 0, Church Organ
0, 21, 0, 0, Reed Organ
0, 22, 0, 0, Accordion
0, 23, 0, 0, Harmonica
0, 24, 0, 0, Tango Accordion
0, 25, 0, 0, Nylon String Guitar
0, 26, 0, 0, Steel String Guitar
0, 27, 0, 0, Electric Jazz Guitar
0, 28, 0, 0, Electric Clean Guitar
0, 29, 0, 0, Electric Muted Guitar
0, 30, 0, 0, Overdriven Guitar
0, 31, 0, 0, Distortion Guitar
0, 32, 0, 0, Guitar Harmonics
0, 33, 0, 0, Acoustic Bass
0, 34, 0, 0, Electric Bass (finger)
0, 35, 0, 0, Electric Bass (pick)
0, 36, 0, 0, Fretless Bass
0, 37, 0, 0, Slap Bass 1
0, 38, 0, 0, Slap Bass 2
0, 39, 0, 0, Synth Bass 1
0, 40, 0, 0, Synth Bass 2
0, 41, 0, 0, Violin
0, 42, 0, 0, Viola
0, 43, 0, 0, Cello
0, 44, 0, 0, Contrabass
0, 45, 0, 0, Tremolo Strings
0, 46, 0, 0, Pizzicato Strings
0, 47, 0, 0, Orchestral Harp
0, 48, 0, 0, Timpani
0, 49, 0, 0, String Ensemble 1
0, 50, 0, 0, String Ensemble 2
0, 51, 0, 0, SynthStrings 1
0, 52, 0, 0, SynthStrings 2
0, 53, 0, 0, Choir Aahs
0, 54, 0, 0, Voice Oohs
0, 55, 0, 0, Synth Voice
0, 56, 0, 0, Orchestra Hit
0, 57, 0, 0, Trumpet
0, 58, 0, 0, Trombone
0, 59, 0, 0, Tuba
0, 60, 0, 0, Muted Trumpet
0, 61, 0, 0, French Horn
0, 62, 0, 0, Brass Section
0, 63, 0, 0, SynthBrass 1
0, 64, 0, 0, SynthBrass 2
0, 65, 0, 0, Soprano Sax
0, 66, 0, 0, Alto Sax
0, 67, 0, 0, Tenor Sax
0, 68, 0, 0, Baritone Sax
0, 69, 0, 0, Oboe
0, 70, 0, 0, English Horn
0, 71, 0, 0, Bassoon
0, 72, 0, 0, Clarinet
0, 73, 0, 0, Piccolo
0, 74, 0, 0, Flute
0, 75, 0, 0, Recorder
0, 76, 0, 0, Pan Flute
0, 77, 0, 0, Blown Bottle
0, 78, 0, 0, Shakuhachi
0, 79, 0, 0, Whistle
0, 80, 0, 0, Ocarina
0, 81, 0, 0, Lead 1 (square)
0, 82, 0, 0, Lead 2 (sawtooth)
0, 83, 0, 0, Lead 3 (calliope)
0, 84, 0, 0, Lead 4 (chiff)
0, 85, 0, 0, Lead 5 (charang)
0, 86, 0, 0, Lead 6 (voice)
0, 87, 0, 0, Lead 7 (fifths)
0, 88, 0, 0, Lead 8 (bass+lead)
0, 89, 0, 0, Pad 1 (new age)
0, 90, 0, 0, Pad 2 (warm)
0, 91, 0, 0, Pad 3 (polysynth)
0, 92, 0, 0, Pad 4 (choir)
0, 93, 0, 0, Pad 5 (bowed)
0, 94, 0, 0, Pad 6 (metallic)
0, 95, 0, 0, Pad 7 (halo)
0, 96, 0, 0, Pad 8 (sweep)
0, 97, 0, 0, FX 1 (rain)
0, 98, 0, 0, FX 2 (soundtrack)
0, 99, 0, 0, FX 3 (crystal)
0, 100, 0, 0, FX 4 (atmosphere)
0, 101, 0, 0, FX 5 (brightness)
0, 102, 0, 0, FX 6 (goblins)
0, 103, 0, 0, FX 7 (echoes)
0, 104, 0, 0, FX 8 (sci-fi)
0, 105, 0, 0, Sitar
0, 106, 0, 0, Banjo
0, 107, 0, 0, Shamisen
0, 108, 0, 0, Koto
0, 109, 0, 0, Kalimba
0, 110, 0, 0, Bagpipe
0, 111, 0, 0, Fiddle
0, 112, 0, 0, Shanai
0, 113, 0, 0, Tinkle Bell
0, 114, 0, 0, Agogo
0, 115, 0, 0, Steel Drums
0, 116, 0, 0, Woodblock
0, 117, 0, 0, Taiko Drum
0, 118, 0, 0, Melodic Tom
0, 119, 0, 0, Synth Drum
0, 120, 0, 0, Reverse Cymbal
0, 121, 0, 0, Guitar Fret Noise
0, 122, 0, 0, Breath Noise
0, 123, 0, 0, Seashore
0, 124, 0, 0, Bird Tweet
0, 125, 0, 0, Telephone Ring
0, 126, 0, 0, Helicopter
0, 127, 0, 0, Applause
0, 128, 0, 0, Gunshot
# DRUM KITS
5, 1, 128, 0, Standard 1
5, 2, 128, 0, Standard 2
5, 8, 128, 0, Room 1
5, 9, 128, 0, Room 2
5, 17, 128, 0, Power
5, 25, 128, 0, Electronic
5, 26, 128, 0, TR-909
5, 27, 128, 0, Dance
5, 33, 128, 0, Jazz
5, 41, 128, 0, Brush
5, 49, 128, 0, Orchestra
5, 50, 128, 0, Ethnic
5, 51, 128, 0, Kick + Snare
5, 57, 128, 0, Sound FX
5, 58, 128, 0, Rythm FX
5, 128, 128, 0, CM 64/32
)LIST";

// Accepts the field only if all of it is one decimal number. from_chars does not skip blanks, so
// the trim is what lets " 8" after a comma pass; "8x", an empty field, a leading plus and a number
// too large for int fail. A minus sign is accepted, and the caller's range check turns negative
// values away.
bool ToNumber(std::string_view s, int& value) {
    s = TrimLine(s);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size();
}

} // namespace

// Cuts the text into lines first, because the header rule and the minimum length both go by line
// count, then judges each entry alone, so a bad line costs only itself. Lines and fields are views
// into text; Name is a copy, so the result may outlive the text.
std::vector<TInstrumentName> ParseInstrumentNames(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t eol = text.find('\n');
        lines.push_back(text.substr(0, eol));
        // A final line break leaves nothing to cut and so adds no empty last line to the count.
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
    }
    std::vector<TInstrumentName> result;
    if (lines.size() <= 5) return result;
    for (size_t i = 4; i < lines.size(); ++i) {
        const std::string_view line = TrimLine(lines[i]);
        if (line.empty() || line.front() == '#') continue;
        std::vector<std::string_view> fields;
        std::string_view rest = line;
        // The piece behind the last comma is pushed before the loop ends, so four commas give five
        // fields. A name that itself holds a comma makes six, and the line is skipped.
        for (;;) {
            const size_t comma = rest.find(',');
            fields.push_back(rest.substr(0, comma));
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
        int group = 0, program = 0, msb = 0, lsb = 0;
        if (fields.size() != 5 || !ToNumber(fields[0], group) || !ToNumber(fields[1], program) ||
            !ToNumber(fields[2], msb) || !ToNumber(fields[3], lsb))
            continue;
        // Checked while still int, so the casts below cannot wrap a value such as 256 to 0. "1, 1,
        // 8, 0, Piano 1w" becomes Group 1, Program 0, BankH 8, BankL 0.
        if (group < 0 || group > 5 || program < 1 || program > 128 || msb < 0 || msb > 255 ||
            lsb < 0 || lsb > 255)
            continue;
        const std::string_view name = TrimLine(fields[4]);
        result.push_back({static_cast<uint8_t>(group), static_cast<uint8_t>(program - 1),
                          static_cast<uint8_t>(msb), static_cast<uint8_t>(lsb),
                          std::string(name.substr(0, 30))});
    }
    return result;
}

// The view points at a constant and stays valid for the whole run.
std::string_view BuiltInInstrumentNames() {
    return kBuiltIn;
}

// Folder and file name are joined as they are, so both folders must end in a separator.
std::string ChooseInstrumentNameList(const std::string& programFolder,
                                     const std::string& dataFolder) {
    const std::string name = "GM,GS,XG.txt";
    std::string path = programFolder + name;
    if (!FileExists(path)) path = dataFolder + name;
    // The existence test comes first, so the age is asked only of a file that is there.
    if (!FileExists(path) || FileAge(path) < kListDate) {
        ForceDirectories(dataFolder);
        // A failed write is only logged and the path is returned all the same, so the caller must
        // be ready for one that names no file.
        if (!WriteFileAtomic(dataFolder + name, kBuiltIn))
            Info("Could not write " + dataFolder + name);
    }
    return path;
}

} // namespace tv
