/*
 * Goes through the reasons to keep the window open, and the first refusal ends the query. The
 * engines are stopped last, so a cancelled close leaves them running.
 */
#include "app/startup/close_query.h"

#include "core/song_document.h"

#include <exception>

namespace tv {

bool FormCloseQuery(bool& cannotClose, const SongDocument& doc, int numTracks,
                    CloseQueryHost& host) {
    // Works once: the flag is cleared with the refusal, so the next attempt reaches the checks
    // below.
    if (cannotClose) {
        cannotClose = false;
        return false;
    }
    if (host.SoundFontEditorRefuses()) return false;
    if (!host.SaveMidiFileIfChanged()) return false;
    const bool changed = doc.ArrChanged || host.VSTHasChanged();
    if (!doc.MidiFileName.empty() && numTracks > 0 && changed && !host.SaveArr()) return false;
    if (!doc.HasArrangement) host.SaveDefaultOptions();
    try {
        if (host.LiveEngineRunning()) {
            host.StopLiveEngine();
            // Messages are processed between the waits, so the window thread still handles queued
            // events until the engine has ended.
            while (host.LiveEngineRunning()) {
                host.Sleep(100);
                host.ProcessMessages();
            }
        }
        if (host.SongRenderRunning()) {
            host.PlayStop();
            host.Sleep(500);
        }
    } catch (const std::exception&) {
        // Closing goes on whatever the engines report.
    }
    return true;
}

} // namespace tv
