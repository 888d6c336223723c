/*
 * Connects a script engine to the program: a fixed set of routines is registered up front, and
 * other names are answered when the engine does not know them. Both groups work on the same
 * context, so the file routines, StopNow and Debug share one run state. Script text is
 * Windows-1252 while the host takes UTF-8, so SystemText converts arguments at the border. In the
 * on-demand handler an empty optional means not handled, whether the name is unknown or its
 * arguments do not fit.
 */
#include "options/script/api_registration.h"

#include "engine/output/encoder_library.h"
#include "options/script/api_audio_data.h"
#include "options/script/api_constants.h"
#include "options/script/api_folders.h"
#include "options/script/api_midi_data.h"
#include "options/script/api_prompts.h"
#include "options/script/api_song_files.h"
#include "platform/file_util.h"
#include "platform/log.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <filesystem>

namespace tv {

using script::HostResult;
using script::Kind;
using script::Value;
using Args = std::span<const Value>;

namespace {

std::string SystemText(const Value& v) {
    return Cp1252ToUtf8(v.toString());
}

// The main window as scripts see it: a value to pass around, nothing to reach into.
class MainFormObject : public script::Object {
public:
    std::string className() const override { return "TMainForm"; }
    std::optional<Value> property(std::string_view) const override { refuse(); }
    bool setProperty(std::string_view, const Value&) override { refuse(); }
    std::optional<Value> call(std::string_view, Args) override { refuse(); }
    std::optional<Value> indexed(std::string_view, const Value&) const override { refuse(); }
    bool setIndexed(std::string_view, const Value&, const Value&) override { refuse(); }

private:
    // Being noreturn, it lets the overrides above end without a return statement although they
    // have result types.
    [[noreturn]] static void refuse() {
        throw script::ScriptFault("Forms and components are not available to scripts");
    }
};

struct EncoderFormat {
    const char* Name;
    int Format;
    std::string Missing; // the warning when its library was not found
};

// Built anew on each call, because the warnings contain names taken from the encoder library
// lists.
std::vector<EncoderFormat> EncoderFormats() {
    using engine::EncoderLib;
    // Only the first library name goes into a warning; an empty list gives empty text, since
    // front() on it would be undefined.
    auto lib = [](EncoderLib l) {
        const std::vector<std::string>& names = engine::EncoderLibraryNames(l);
        return names.empty() ? std::string() : names.front();
    };
    return {
        {"fMP3", 1,
         "You lack the MP3 library file " + lib(EncoderLib::Lame) + ". Cannot convert to MP3."},
        {"fOGG", 2, "You lack some OGG library files. Cannot convert to OGG."},
        {"fFLAC", 3,
         "You lack the FLAC library file " + lib(EncoderLib::Flac) + ". Cannot convert to FLAC."},
        {"fAPE", 4,
         "You lack the APE library file " + lib(EncoderLib::Mac) + ". Cannot convert to APE."},
        {"fMP4", 6,
         "You lack the MP4 library file " + lib(EncoderLib::AvCodec) + ". Cannot convert to MP4."},
    };
}

// WriteAudioFile (Format [, BitRate [, Normalize [, Folder [, FileNameAdd [, SkipIfExists]]]]]).
void WriteAudioFile(ScriptApiContext& context, Args a) {
    ScriptRender r;
    // OnDemand has checked that there is at least one argument. The constant of a missing encoder
    // is -1, so WriteAudioFile(fMP3) without its library ends at the next line and renders
    // nothing.
    r.Format = a[0].toInteger();
    if (r.Format < 0) return;
    if (a.size() > 1) r.BitRate = a[1].toInteger();
    // The setting is touched only when the argument is given; otherwise the host keeps its own.
    if (a.size() > 2)
        context.Host.SetAudioSetting(ScriptAudioSetting::NormalizeMaxPeak, a[2].toBoolean());
    // A value that is not a string, such as Empty, keeps the default, so a script can pass over
    // the folder and still give later arguments.
    if (a.size() > 3 && a[3].kind() == Kind::String) r.Folder = SystemText(a[3]);
    if (a.size() > 4 && a[4].kind() == Kind::String) r.FileNameAdd = SystemText(a[4]);
    r.SkipExisting = a.size() > 5 ? a[5].toBoolean() : true;
    RenderForScript(context, r, 100);
}

// AssignSoundFontPreset (File [, Track [, EventIndex [, Preset [, Bank]]]]); false when the call
// cannot be handled (the script gets an error).
bool AssignSoundFontPreset(ScriptApiContext& context, Args a) {
    if (a.empty()) return false;
    const std::string file = SystemText(a[0]);
    std::error_code ec;
    // The error code overload turns a file system error into "no such file" instead of an
    // exception.
    if (file.empty() || !std::filesystem::is_regular_file(file, ec)) return false;
    int track = a.size() > 1 ? a[1].toInteger() : -1;
    // A missing track, 0 or a negative one means the selected track, which must pass the same
    // range check. The limit is the smaller of the track count and 255: with 300 tracks, 256 is
    // refused.
    if (track < 1) track = context.Host.SelectedTrack();
    if (track < 1 || track > std::min(Song().NumTracks, 255)) return false;
    const TrackInfoRec& ti = Song().TrackInfo[size_t(track)];
    if (a.size() <= 2) {
        // the file alone acts as file and track: the selected track's channel
        context.Host.AssignBankToChannel(ti.MidiChnl, file);
    } else {
        // With a third argument the bank goes to one program change instead of a whole channel.
        // The index counts from 0 and must lie inside the track's data; the event's Pointr is
        // handed on as the program. A preset or bank that was not given is passed as -1.
        const int index = a[2].toInteger();
        if (index < 0 || size_t(index) >= ti.Data.size()) return false;
        const TrackDataRec& ev = ti.Data[size_t(index)];
        if (ev.Ctrl != kProgramChange) return false;
        const int preset = a.size() > 3 ? a[3].toInteger() : -1;
        const int bank = a.size() > 4 ? a[4].toInteger() : -1;
        context.Host.AssignBankToProgram(track, int(ev.Pointr), file, preset, bank);
    }
    // Reached only after an assignment was passed to the host; the refusals above return before
    // it.
    context.Host.AssignmentDone();
    return true;
}

// The two numbers after each name bound its argument count, so the lambdas index their arguments
// without checking the size. Those that capture the context hold a reference, so it must stay
// alive as long as the engine can call them.
void RegisterHostFunctions(script::Engine& engine, ScriptApiContext& c) {
    engine.registerRoutine("StopNow", 0, 0,
                           [&c](Args) -> HostResult { return Value(c.Run.StopNowPressed); });
    engine.registerRoutine("GetNumTracks", 0, 0,
                           [](Args) -> HostResult { return Value(int32_t(Song().NumTracks)); });
    engine.registerRoutine("AskInteger", 2, 2, [&c](Args a) -> HostResult {
        return AskInteger(c.Host, a[0].toString(), a[1].toInteger());
    });
    engine.registerRoutine("AskFloat", 2, 2, [&c](Args a) -> HostResult {
        return AskFloat(c.Host, a[0].toString(), a[1].toDouble());
    });
    engine.registerRoutine("OpenMidiFile", 1, 1, [&c](Args a) -> HostResult {
        return Value(c.Host.OpenMidiFile(SystemText(a[0])));
    });
    engine.registerRoutine("ReadMidiFile", 1, 1, [&c](Args a) -> HostResult {
        return Value(ReadScriptMidiFile(c, SystemText(a[0])));
    });
    engine.registerRoutine("SaveMidiFile", 0, 0, [&c](Args) -> HostResult {
        SaveScriptMidiFile(c);
        return HostResult();
    });
    engine.registerRoutine("BrowseForFolder", 1, 1, [&c](Args a) -> HostResult {
        return BrowseScriptFolder(c, SystemText(a[0]));
    });
    engine.registerRoutine("GetFilesInFolder", 2, 2, [&c](Args a) -> HostResult {
        return FilesInFolder(c, SystemText(a[0]), SystemText(a[1]));
    });
    // A value that is not an array has length 0 and raises no fault.
    engine.registerRoutine("GetArrayLength", 1, 1, [](Args a) -> HostResult {
        return Value(a[0].kind() == Kind::Array ? int32_t(a[0].rawArray().size()) : 0);
    });
}

std::optional<Value> OnDemand(script::Engine& engine, ScriptApiContext& c, const std::string& name,
                              Args a) {
    using script::sameText;
    if (sameText(name, "ShowEditor")) {
        // Remembers the state before the editor is shown, so that HideEditor leaves an editor open
        // that was already visible at this point.
        c.Run.EditorWasVisible = c.Hooks.EditorVisible();
        c.Hooks.SetEditorVisible(true);
        return Value();
    }
    if (sameText(name, "HideEditor")) {
        if (!c.Run.EditorWasVisible) c.Hooks.SetEditorVisible(false);
        return Value();
    }
    for (const EncoderFormat& f : EncoderFormats()) {
        if (!sameText(name, f.Name)) continue;
        // The answer is the format number, or -1 with a warning when the encoder is absent. It is
        // then registered as a constant under the same name: with the FLAC encoder present, fFLAC
        // becomes 3.
        Value v(c.Host.HaveEncoder(f.Format) ? f.Format : -1);
        if (v.rawInteger() < 0) c.Host.Warning(f.Missing);
        engine.registerConstant(f.Name, v);
        return v;
    }
    if (sameText(name, "WriteAudioFile")) {
        // Names answered here have no registered argument bounds, so each routine checks its own
        // count before reading arguments.
        if (a.empty() || a.size() > 6) return std::nullopt;
        WriteAudioFile(c, a);
        return Value();
    }
    if (sameText(name, "MainForm")) return Value(std::make_shared<MainFormObject>());
    if (sameText(name, "Debug")) {
        const std::string text = DebugText(a, c.Host.DecimalSeparator());
        c.Hooks.Log(Cp1252ToUtf8(text));
        Info("Macro " + c.Run.Procedure + " says: " + Cp1252ToUtf8(text));
        return Value();
    }
    if (sameText(name, "VarArrayIsEmpty")) {
        if (a.size() != 1) return std::nullopt;
        return Value(a[0].kind() != Kind::Array);
    }
    if (sameText(name, "LocateSoundFont")) {
        if (a.size() != 1) return std::nullopt;
        return Value(Utf8ToCp1252(LocateSoundFont(c.Host, SystemText(a[0]))));
    }
    if (sameText(name, "AssignSoundFontPreset")) {
        if (a.size() > 5 || !AssignSoundFontPreset(c, a)) return std::nullopt;
        return Value();
    }
    return std::nullopt;
}

} // namespace

// Only reals get the decimal separator. The values 5, True and 1.5 with a comma as separator give
// "5True1,5".
std::string DebugText(std::span<const Value> values, char decimalSeparator) {
    std::string text;
    for (const Value& v : values) {
        switch (v.kind()) {
        case Kind::Integer:
        case Kind::Int64:
            text += std::to_string(v.toInt64());
            break;
        case Kind::Double: {
            std::string number = script::formatDouble(v.rawDouble());
            std::replace(number.begin(), number.end(), '.', decimalSeparator);
            text += number;
            break;
        }
        case Kind::String:
            text += v.rawString();
            break;
        case Kind::Boolean:
            text += v.rawBoolean() ? "True" : "False";
            break;
        default:
            break;
        }
    }
    return text;
}

// A match with the default bank's file name comes first and returns that bank as the host gives
// it; then the host's search decides. When neither finds it, the name comes back without its
// folder: "banks/a.sf2" yields "a.sf2".
std::string LocateSoundFont(ScriptApiHost& host, const std::string& name) {
    const std::string fileName = std::filesystem::path(name).filename().string();
    const std::string def = host.DefaultSoundFont();
    if (!def.empty() && SameFileName(name, std::filesystem::path(def).filename().string()))
        return def;
    if (std::optional<std::string> found = host.SearchSoundFile(fileName)) return *found;
    return fileName;
}

void RegisterScriptApi(script::Engine& engine, ScriptApiContext& context) {
    RegisterHostFunctions(engine, context);
    RegisterScriptConstants(engine, Utf8ToCp1252(context.Host.DocumentsFolder()));
    RegisterMidiData(engine, context);
    RegisterAudioData(engine, context);
    // The handler needs the engine itself because OnDemand registers the encoder constants while a
    // script is using it.
    engine.setUnknownIdentifierHandler([&engine, &context](const std::string& name, Args args) {
        return OnDemand(engine, context, name, args);
    });
}

} // namespace tv
