// The main window's handler of WM_OPEN_CURRENT (open the current file, select a track and show
// a page). WM_PLAY_REQUEST and WM_IS_PLAYING are in play_request.h.
#pragma once
#include <cstdint>

namespace tv {

class OpenCurrentHost {
public:
    virtual ~OpenCurrentHost() = default;
    virtual bool DefaultSoundFontExists() = 0;
    virtual void SetDefSf2FileClick() = 0; // lets the user choose the default SoundFont
    virtual bool HaveCurrentFile() = 0;    // MidiFileName or ArrFileName set
    virtual int OpenFile() = 0;            // noMessages true; above 0 = not opened
    virtual void SelectTrackRow(int track) = 0;
    virtual void SetActivePage(int page) = 0;
};

// wParam: the track to select (limited to NumTracks); lParam: the page (0 without a file).
void WMOpenCurrent(uint32_t wParam, int32_t lParam, OpenCurrentHost& host);

} // namespace tv
