// Script renders: RAudioData with its settings, WriteAudioFile's arguments, the render request
// they make (format, bit rate or quality preset, output file) and the wait for the render.
#pragma once
#include "options/script/api_context.h"
#include "options/script/engine.h"

#include <string>

namespace tv {

struct RAudioData {
    ScriptApiContext* Context = nullptr;
    int fFormat = 0;
    int fBitRate = 0;
    bool fSkipConverted = false;
    bool fSaveLyricsInMP3 = false;
    std::string fFolder;      // UTF-8
    std::string fFileNameAdd; // UTF-8
};

// A render as Execute or WriteAudioFile asks for it.
struct ScriptRender {
    int Format = 0;
    int BitRate = -1;
    std::string Folder;      // UTF-8; empty: beside the MIDI file
    std::string FileNameAdd; // UTF-8
    bool SkipExisting = false;
};

// Accepted bit-rate values: those of the bit-rate constants, -1..4 (qualities) and the
// kbit/s rates 64, 96, 128, 192, 256 and 320.
bool ValidScriptBitRate(int bitRate);
// The request's format and rate: encoded formats take 64 and more as kbit/s and smaller
// values as the quality preset of the same name (fBRVarLow .. fBRVarBest -> 1..5, fBRVar -> 2).
ScriptRenderRequest MakeRenderRequest(int format, int bitRate);
// The audio file for a MIDI file: in folder (or beside it), its name + add + the format's
// extension.
std::string AudioOutputName(const std::string& midiFile, const std::string& folder,
                            const std::string& add, int format);
// Applies the iterators' pending changes, makes the folder, and renders unless skipping is
// asked and the file exists, waiting in rounds of waitMs. Returns the output file.
std::string RenderForScript(ScriptApiContext& context, const ScriptRender& render, int waitMs);

void RegisterAudioData(script::Engine& engine, ScriptApiContext& context);

} // namespace tv
