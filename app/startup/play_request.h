// Play requests: the one handler behind every play button, menu item, the play list, the DDE
// server and the level test. It either stops what plays or decides the destination and the
// source, checks the request, lets the user choose the output file and starts the render.
// The window side (buttons, the render thread, the play list) is reached through PlayHost.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tv {

// Play destinations.
enum : uint8_t { pdIdle = 0, pdSpeakers = 1, pdFile = 2, pdBoth = 3, pdLevelTest = 4 };

// Who asked: the control decides the destination.
enum class PlaySender {
    None,
    PlayToLine, // btnPlayToLine
    PlayToFile,
    PlayToBoth,
    MenuPlayToSpeakers, // PlaytoSpeakers
    MenuPlayToFile,
    MenuPlayToBoth,
    TestMode,       // the Synth Rack's btnPlayTestmode
    ListToSpeakers, // the play list's "To &Speakers"
    ListToFiles,    // the play list's "To &Files"
    ListAutoplay,   // the play list's autoplay box
    Other,          // Synth Rack play, play controls, piano roll, practice window ...
};

struct PlayState {
    uint8_t PlayDestination = pdIdle;
    uint8_t FileSource = 0; // 0 the open song, 1 favourites, 2 the browser's folder list
    bool PlayRequestBusy = false;
    bool TestModeRequested = false;
    bool PlayPrev = false;
    std::string OutputFileName;
    int OutputFormat = 0;
    // The tracks' Play flags saved during the piano roll's solo play; empty when none.
    std::vector<bool> TrackInfoPlay;
    bool HaveTrackInfoPlay = false;
};

PlayState& Player();

class PlayHost {
public:
    virtual ~PlayHost() = default;
    // Song and render state.
    virtual bool RenderEnding() = 0;
    virtual bool MidiFileOpen() = 0;
    virtual void OpenDialog() = 0; // btnOpenDlgClick
    virtual bool RenderThreadExists() = 0;
    virtual bool Playing() = 0;
    virtual void SetPlaying(bool playing) = 0;
    virtual void SetStopRequested(bool stop) = 0;
    virtual bool StopRequested() = 0;
    virtual void PlayStop() = 0;
    virtual bool LiveEngineRunning() = 0;
    // Hides the on-screen keyboard, or releases the live keys and stops the live engine.
    virtual void StopLiveEngine() = 0;
    virtual void Sleep(int ms) = 0;
    virtual void ProcessMessages() = 0;
    virtual void PostPlayEnded() = 0; // WM_PLAY_ENDED to the main window
    // The play list.
    virtual bool PlayListRunning() = 0; // TPlaylistFrame.PlayList1 exists
    virtual void FreePlayList() = 0;
    virtual void PauseSynth() = 0; // the Synth Rack's pause button
    // Disables (or enables again) the Synth Rack's play, the previous destination's button and
    // the "next song" buttons while a list song plays to its end.
    virtual void LockPlayButtons(uint8_t previous, bool locked) = 0;
    virtual void EnablePlayListButtons(bool enabled) = 0;
    virtual void EnableNextSongButtons(bool enabled) = 0;
    virtual bool FilesPageActive() = 0;                 // "1 Files / Folders"
    virtual bool FavouritesSelected() = 0;              // the play list's favourites radio
    virtual bool OnlyCurrentFileSelected() = 0;         // "Only the file currently open"
    virtual bool BuildPlayList(uint8_t fileSource) = 0; // false: no list (or no browser)
    virtual void PostPlayTheList() = 0;                 // WM_PLAY_THE_LIST to the play-list frame
    // Other windows.
    virtual bool SoundFileManagerVisible() = 0;
    virtual void ClickSoundFileManagerPlay() = 0;
    virtual bool OpenLastOption() = 0;
    virtual void ReopenLastFile() = 0; // MidiFileName "<<" and OpenFile
    virtual bool InfiniteLoop() = 0;   // the Synth Rack loops "oo" times
    virtual bool CheckMidiOutForFile() = 0;
    virtual void SetMidiOutPopupTag(int tag) = 0;
    virtual bool ChooseOutputFile() = 0;
    // The level-test button; an empty caption keeps the caption.
    virtual void SetTestButton(bool enabled, const std::string& caption) = 0;
    virtual bool ProbeWmaEncoder() = 0;
    // PlayStart: whether a song is there to render, and its notes.
    virtual bool SongReady() = 0; // the song object exists, named or new
    virtual bool PianoRollPageActive() = 0;
    virtual bool SoloButtonDown() = 0; // the piano roll's "Play track solo"
    virtual int FocusedTrack() = 0;
    // Locks the window, creates the render thread and waits until it plays.
    virtual void StartRender(bool line, bool file) = 0;
    virtual void RefreshMuteSolo() = 0;
};

// TMainForm.btnPlayClick.
void PlayClick(PlaySender sender, PlayHost& host);
// TMainForm.PlayStart for the current PlayDestination.
void PlayStart(PlayHost& host, bool listPlaying);
// What the end of playing (TMainForm.DonePlaying) resets outside the window: the output name,
// the task bar, the level-test button, the destination and the solo play's Play flags. The
// window clears Playing, returns early while terminating and posts WM_PLAY_ENDED. Returns the
// destination that ended.
uint8_t EndOfPlayingState(PlayHost& host);
// The piano roll's solo play: save the Play flags and play only the track, or restore them.
void CheckSoloPlayMode(int track, bool soloButtonDown);
// Puts the saved Play flags back (when they fit the track count) and forgets them.
void RestoreTrackInfoPlay();

// WM_PLAY_REQUEST: wParam 0 speakers, 1 file, 2 both; anything else does nothing.
void WMPlayRequest(uint32_t wParam, PlayHost& host);
// WM_IS_PLAYING: 1 while a song render exists and plays.
int WMIsPlaying(PlayHost& host);

} // namespace tv
