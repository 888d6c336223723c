/*
 * Builds the window caption from a snapshot of the file state, without touching the song. The
 * arrangement and song parts are worked out apart, marked with "*" for unsaved changes, and joined
 * as "arrangement (song)". The caller's compactor shortens the path, and if it throws, the plain
 * file name stays.
 */
#include "core/program_caption.h"

#include "core/file_types.h"
#include "platform/file_util.h"
#include "platform/text_codec.h"

#include <exception>

namespace tv {
namespace {

std::string BaseName(const std::string& path) {
    std::string name = ExtractFileName(path);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

} // namespace

std::string SetProgramCaption(const CaptionState& st, const PathCompactor& compact) {
    const bool withArr = st.HasArrangement && !st.ArrFileName.empty();
    std::string song = st.LiveInputArrangement ? "<Live Input>" : st.MidiFileName;
    std::string arr = st.ArrFileName;
    if (withArr) {
        if (st.ShowPath == 0) arr = ExtractFileName(arr);
        if (st.FromArrangement)
            song = std::string(" (MIDI in Arrangement") + (st.MidiChanged ? "*" : "") + ")";
        if (st.ArrChanged || (st.MidiChanged && st.FromArrangement) || st.VSTHasChanged) arr += "*";
    } else {
        // Set before the compactor runs, because the compactor is given this text to fit the path
        // beside it.
        arr = st.ArrChanged || st.VSTHasChanged ? "New Arrangement" : "";
        if (!st.LiveInputArrangement) song = ExtractFileName(st.MidiFileName);
        if (!st.LiveInputArrangement && st.ShowPath == 1) {
            try {
                song = compact(st.MidiFileName, arr);
            } catch (const std::exception&) {
                // The caption keeps the file name alone.
            }
        }
    }
    if (!st.LiveInputArrangement) {
        // When both files share a base name, the song part shrinks to "=" and the MIDI file's
        // extension instead of repeating the name.
        if (withArr && SameText(BaseName(st.ArrFileName), BaseName(st.MidiFileName)))
            song = "=" + LowCaseFileExt(st.MidiFileName);
        if (!st.FromArrangement) {
            if (st.MidiChanged) song += "*";
            if (st.MidiReadOnly) song += " {ReadOnly}";
        }
    }
    std::string text = !arr.empty() ? arr + " (" + song + ")" : song;
    // Comes last so that it replaces whatever the parts gave.
    if (st.MidiFileName.empty() && !st.LiveInputArrangement) text = "No file loaded yet";
    return st.ProgramName + " [Version " + st.Version + "] - " + text;
}

} // namespace tv
