// Closing the main window: whether it may close (unsaved song, SoundFont editor, running
// engines) and, once it closes, the settings, the single-instance marker and the song's
// resources, each group guarded so that a failure leaves the rest of the close running.
#pragma once
#include "app/startup/close_settings.h"

#include <string>

namespace tv {

// What closing needs of the windows and of other subsystems; every call has a default that
// does nothing (an absent subsystem), so the close runs headless.
class ShutDownHost {
public:
    virtual ~ShutDownHost() = default;

    // Close query.
    // The program ends on its own (a restart): nothing is asked and no settings are saved.
    virtual bool Terminating() { return false; }
    virtual bool SoundFontEditorFreed() { return true; } // the editor's FreeSoundFonts
    virtual bool SaveMidiFileIfChanged() { return true; }
    virtual bool ArrangementChanged() { return false; } // ArrChanged or VSTHasChanged
    virtual bool HasSongWithTracks() { return false; }  // MidiFileName set, NumTracks > 0
    virtual bool SaveArr() { return true; }
    virtual bool ArrangementInUse() { return false; } // ArrFileOpen
    virtual void SaveDefaultOptions() {}
    virtual void StopEngines() {} // live engine and song render, waiting for their end

    // Close, in order.
    virtual void FreeTrackInfoPlay() {}
    virtual void SetBusy(bool /*busy*/) {}
    virtual void SaveKnowSf2FolderFiles() {}
    virtual void FocusTrackGrid() {}
    virtual void StopDdeServer() {}
    virtual void RemoveInstanceMarker() {}
    virtual bool PlaylistChanged() { return false; }
    virtual void SavePlaylist() {}
    virtual void RemoveExtractedFiles() {}
    virtual void FreeComPorts() {}
    virtual CloseSettings CollectSettings() { return {}; }
    virtual void ClearEventIndex() {} // TEventsForm.Clear_ix2ev
    // Track resources (controls, audio files, instruments, events) when a MIDI file is set.
    virtual void ReleaseTracks() {}
    virtual void FreeBanks() {}
    virtual void SaveBrowserSetup() {}
    virtual void FreeSong() {}
    virtual void FreeMarkers() {}
};

// TMainForm.FormCloseQuery. cannotClose (set by X or Shift+X) refuses one request.
bool FormCloseQuery(bool& cannotClose, ShutDownHost& host);

// The engines' stop that ends the close query; a failure does not keep the program open.
void StopEnginesForClose(ShutDownHost& host);

// TMainForm.FormClose: runs once; terminating is set at its start.
void FormClose(bool& terminating, const std::string& iniFileName, ShutDownHost& host);

} // namespace tv
