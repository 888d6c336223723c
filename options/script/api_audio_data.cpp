/*
 * Lets scripts set up and start audio renders. An RAudioData record gathers format, rate, folder
 * and name suffix, and reading its Execute property passes them to RenderForScript. That function
 * flushes pending event edits, builds the request and file name, starts the render through the
 * host and blocks until it ends. Voice limit, normalizing, lyrics and tags live in the host, so
 * records share them. Text is converted between the scripts' Windows-1252 and UTF-8 at the
 * property boundary.
 */
#include "options/script/api_audio_data.h"

#include "core/song_document.h"
#include "options/script/api_constants.h"
#include "options/script/api_midi_data.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace tv {

using script::HostResult;
using script::RecordBuilder;
using script::Value;

namespace {

// Must equal the number of entries in kExtensions, whose order is the format number.
constexpr int kFormats = 7;
constexpr int kMp3 = 1, kOgg = 2, kWma = 5, kM4a = 6;
// The largest script quality, kBRVarBest (4), plus one, because preset 0 in a request means that
// BitRate applies.
constexpr int kMaxVbrPreset = 5;

std::string SystemText(const Value& v) {
    return Cp1252ToUtf8(v.toString());
}

Value ScriptText(const std::string& utf8) {
    return Value(Utf8ToCp1252(utf8));
}

} // namespace

bool ValidScriptBitRate(int bitRate) {
    static constexpr std::array<int, 6> kRates = {64, 96, 128, 192, 256, 320};
    // The range test covers -1 to 4; values between 5 and 63 are neither a quality nor a listed
    // rate and are refused.
    return (bitRate >= kBRVar && bitRate <= kBRVarBest) ||
           std::find(kRates.begin(), kRates.end(), bitRate) != kRates.end();
}

ScriptRenderRequest MakeRenderRequest(int format, int bitRate) {
    ScriptRenderRequest r;
    r.OutputFormat = format;
    // The other formats ignore bitRate, so their request keeps the defaults BitRate 128 and
    // VBRPreset 0.
    if (format == kMp3 || format == kOgg || format == kWma || format == kM4a) {
        // With 192 the request gets BitRate 192 and preset 0. With fBRVarLow (0) it gets preset 1,
        // with fBRVarBest (4) preset 5, and with fBRVar (-1) preset 2, the same as fBRVarStd.
        if (bitRate >= 64)
            r.BitRate = bitRate;
        else
            r.VBRPreset = std::clamp(bitRate == kBRVar ? 2 : bitRate + 1, 0, kMaxVbrPreset);
    }
    return r;
}

// For "/midi/song.mid", folder "/out", add "_x" and format 1 the result is "/out/song_x.mp3". An
// empty folder keeps "/midi".
std::string AudioOutputName(const std::string& midiFile, const std::string& folder,
                            const std::string& add, int format) {
    static constexpr std::array<const char*, kFormats> kExtensions = {
        ".wav", ".mp3", ".ogg", ".flac", ".ape", ".wma", ".m4a"};
    std::filesystem::path path(midiFile);
    if (!folder.empty()) path = std::filesystem::path(folder) / path.filename();
    // An unknown format falls back to 0, so the table index stays in range and the name ends in
    // ".wav".
    const int f = format >= 0 && format < kFormats ? format : 0;
    // The old extension goes before add is appended, so a dot inside add stays part of the name.
    path.replace_extension();
    return path.string() + add + kExtensions[size_t(f)];
}

std::string RenderForScript(ScriptApiContext& context, const ScriptRender& render, int waitMs) {
    // an unsorted track must not reach the render
    for (RMidiData* it : context.Iterators)
        it->UpdateTrack();
    // The error code keeps the filesystem calls from throwing. A folder that cannot be made is not
    // reported here, and a failed existence test counts as "does not exist", so the render is
    // tried.
    std::error_code ec;
    if (!render.Folder.empty()) std::filesystem::create_directories(render.Folder, ec);
    // The same choice as ScriptApiContext::SongObject, so the output is named after the song
    // object that scripts work on.
    const std::string midiFile = context.Run.ScriptMidiLoaded && context.Run.ScriptMidiIO
                                     ? context.Run.ScriptMidiIO->Filename
                                     : context.Doc.MidiFileName;
    ScriptRenderRequest request = MakeRenderRequest(render.Format, render.BitRate);
    request.AudioFileName =
        AudioOutputName(midiFile, render.Folder, render.FileNameAdd, render.Format);
    if (render.SkipExisting && std::filesystem::exists(request.AudioFileName, ec))
        return request.AudioFileName;
    // The call returns only when the host reports the render finished. If none could start, the
    // name is returned all the same, so a returned name does not prove that a file exists.
    if (context.Host.StartFileRender(request))
        while (context.Host.RenderRunning())
            context.Host.WaitRound(waitMs);
    return request.AudioFileName;
}

void RegisterAudioData(script::Engine& engine, ScriptApiContext& context) {
    RecordBuilder<RAudioData> b("RAudioData");
    b.onCreate([&context](RAudioData& a) {
         a.Context = &context;
         a.fBitRate = 128;
         // Creating a record already changes these two host settings, before any render; a script
         // can set them again through NoVoiceLimit and TagProducer.
         context.Host.SetAudioSetting(ScriptAudioSetting::NoVoiceLimit, true);
         context.Host.SetAudioTag(ScriptAudioTag::Producer, "Tonvale2");
     })
        .property(
            "Format", [](RAudioData& a) -> HostResult { return Value(a.fFormat); },
            [](RAudioData& a, const Value& v) -> HostResult {
                const int f = v.toInteger();
                a.fFormat = f >= 0 && f < kFormats ? f : 0;
                return HostResult();
            })
        .property(
            "BitRate", [](RAudioData& a) -> HostResult { return Value(a.fBitRate); },
            [](RAudioData& a, const Value& v) -> HostResult {
                // A refused value raises no error; the record keeps its previous rate.
                if (ValidScriptBitRate(v.toInteger())) a.fBitRate = v.toInteger();
                return HostResult();
            })
        .property(
            "SkipConverted", [](RAudioData& a) -> HostResult { return Value(a.fSkipConverted); },
            [](RAudioData& a, const Value& v) -> HostResult {
                a.fSkipConverted = v.toBoolean();
                return HostResult();
            })
        .property(
            "Folder", [](RAudioData& a) -> HostResult { return ScriptText(a.fFolder); },
            [](RAudioData& a, const Value& v) -> HostResult {
                a.fFolder = SystemText(v);
                return HostResult();
            })
        .property(
            "FileNameAdd", [](RAudioData& a) -> HostResult { return ScriptText(a.fFileNameAdd); },
            [](RAudioData& a, const Value& v) -> HostResult {
                a.fFileNameAdd = SystemText(v);
                return HostResult();
            })
        .property("Execute", [](RAudioData& a) -> HostResult {
            // The braces fill ScriptRender by position, so their order must follow its members.
            // Rounds last 5 ms, and the script gets 0 whatever the outcome.
            RenderForScript(*a.Context,
                            {a.fFormat, a.fBitRate, a.fFolder, a.fFileNameAdd, a.fSkipConverted},
                            5);
            return Value(0);
        });

    static constexpr std::pair<const char*, ScriptAudioSetting> kSettings[] = {
        {"SaveLyricsInMP3", ScriptAudioSetting::SaveSylt},
        {"NoVoiceLimit", ScriptAudioSetting::NoVoiceLimit},
        {"NormalizeAudio", ScriptAudioSetting::NormalizeMaxPeak},
    };
    // Reads ask the host each time, so a script sees the current program value even if another
    // record changed it.
    for (const auto& [name, which] : kSettings)
        b.property(
            name,
            [which = which](RAudioData& a) -> HostResult {
                return Value(a.Context->Host.AudioSetting(which));
            },
            [which = which](RAudioData& a, const Value& v) -> HostResult {
                a.Context->Host.SetAudioSetting(which, v.toBoolean());
                return HostResult();
            });
    static constexpr std::pair<const char*, ScriptAudioTag> kTags[] = {
        {"TagArtist", ScriptAudioTag::Artist}, {"TagAlbum", ScriptAudioTag::Album},
        {"TagTrack", ScriptAudioTag::Track},   {"TagCopyright", ScriptAudioTag::Copyright},
        {"TagGenre", ScriptAudioTag::Genre},   {"TagProducer", ScriptAudioTag::Producer},
    };
    for (const auto& [name, which] : kTags)
        b.property(
            name,
            [which = which](RAudioData& a) -> HostResult {
                return ScriptText(a.Context->Host.AudioTag(which));
            },
            [which = which](RAudioData& a, const Value& v) -> HostResult {
                a.Context->Host.SetAudioTag(which, SystemText(v));
                return HostResult();
            });
    engine.registerRecordType(b.build());
}

} // namespace tv
