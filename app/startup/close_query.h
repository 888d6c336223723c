// Whether the main window may close: a refused first close after the X key, the SoundFont
// editor, unsaved MIDI data and arrangement, the song options as defaults, and the engines
// stopped before the window goes.
#pragma once

namespace tv {

struct SongDocument;

class CloseQueryHost {
public:
    virtual ~CloseQueryHost() = default;
    // The SoundFont editor exists and its FreeSoundFonts refused.
    virtual bool SoundFontEditorRefuses() = 0;
    virtual bool SaveMidiFileIfChanged() = 0;
    virtual bool VSTHasChanged() = 0;
    virtual bool SaveArr() = 0; // with no sender; false: cancelled
    virtual void SaveDefaultOptions() = 0;
    virtual bool LiveEngineRunning() = 0;
    virtual void StopLiveEngine() = 0;
    virtual bool SongRenderRunning() = 0;
    virtual void PlayStop() = 0;
    virtual void Sleep(int ms) = 0;
    virtual void ProcessMessages() = 0;
};

// TMainForm.FormCloseQuery: the CanClose answer. cannotClose is the window's CannotClose.
bool FormCloseQuery(bool& cannotClose, const SongDocument& doc, int numTracks,
                    CloseQueryHost& host);

} // namespace tv
