// Play requests: the one handler behind every play button, menu item, the play list, the DDE
// server and the level test. It either stops what plays or decides the destination and the
// source, checks the request, lets the user choose the output file and starts the render.
// The windows (buttons, the render thread, the play list) are reached through PlayContext.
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

// The one play state of the program: the request's destination and source, the render's
// running and stop flags and the solo play's saved Play flags.
struct PlayState {
    uint8_t PlayDestination = pdIdle;
    uint8_t FileSource = 0; // 0 the open song, 1 favourites, 2 the browser's folder list
    bool PlayRequestBusy = false;
    bool Playing = false;       // a song render was started and has not ended
    bool StopRequested = false; // the user asked the render to stop
    bool RenderEnding = false;  // the render's end steps run
    bool TestModeRequested = false;
    bool PlayPrev = false;
    int ArmedTrack = 0; // the audio track a render records from the audio input; 0 = none
    // The tracks' Play flags saved during the piano roll's solo play; empty when none.
    std::vector<bool> TrackInfoPlay;
    bool HaveTrackInfoPlay = false;
};

struct StartupState;
struct AudioOutputChoice;

// What a play request asks of the main window: the song, the render and the dialogs it opens.
class PlayWindowHost {
public:
    virtual ~PlayWindowHost() = default;
    virtual bool MidiFileOpen() = 0;
    virtual void OpenDialog() = 0; // btnOpenDlgClick
    virtual bool RenderThreadExists() = 0;
    virtual void RequestRenderStop() = 0; // the render stops without being waited for
    virtual void PlayStop() = 0;
    virtual bool LiveEngineRunning() = 0;
    // Hides the on-screen keyboard, or releases the live keys and stops the live engine.
    virtual void StopLiveEngine() = 0;
    virtual void Sleep(int ms) = 0;
    virtual void ProcessMessages() = 0;
    virtual void PostPlayEnded() = 0; // the play buttons go back to rest after this event
    virtual bool OpenLastOption() = 0;
    virtual void ReopenLastFile() = 0; // MidiFileName "<<" and OpenFile
    virtual bool CheckMidiOutForFile() = 0;
    virtual void SetMidiOutPopupTag(int tag) = 0;
    virtual bool ChooseOutputFile() = 0;
    virtual bool ProbeWmaEncoder() = 0;
    // PlayStart: whether a song is there to render, the focused track, the render itself.
    virtual bool SongReady() = 0; // the song object exists, named or new
    virtual int FocusedTrack() = 0;
    // Locks the window, creates the render thread and waits until it plays.
    virtual void StartRender(bool line, bool file) = 0;
    virtual void RefreshMuteSolo() = 0;
};

// The play list and the file browser's lists. The defaults: no list exists.
class PlayListHost {
public:
    virtual ~PlayListHost() = default;
    virtual bool PlayListRunning() { return false; } // TPlaylistFrame.PlayList1 exists
    virtual void FreePlayList() {}
    virtual void EnablePlayListButtons(bool enabled) { (void)enabled; }
    virtual void EnableNextSongButtons(bool enabled) { (void)enabled; }
    virtual bool FilesPageActive() { return false; }        // "1 Files / Folders"
    virtual bool FavouritesSelected() { return false; }     // the play list's favourites radio
    virtual bool OnlyCurrentFileSelected() { return true; } // "Only the file currently open"
    virtual bool BuildPlayList(uint8_t fileSource) {        // false: no list (or no browser)
        (void)fileSource;
        return false;
    }
    virtual void PostPlayTheList() {} // WM_PLAY_THE_LIST to the play-list frame
};

// The Synth Rack's play controls. The defaults: no rack.
class SynthRackPlayHost {
public:
    virtual ~SynthRackPlayHost() = default;
    virtual void PauseSynth() {} // the Synth Rack's pause button
    // Disables (or enables again) the Synth Rack's play, the previous destination's button and
    // the "next song" buttons while a list song plays to its end.
    virtual void LockPlayButtons(uint8_t previous, bool locked) { (void)previous, (void)locked; }
    virtual bool InfiniteLoop() { return false; } // the Synth Rack loops "oo" times
    // The level-test button; an empty caption keeps the caption.
    virtual void SetTestButton(bool enabled, const std::string& caption) {
        (void)enabled, (void)caption;
    }
};

// The piano roll's solo play. The defaults: its page is not active.
class PianoRollPlayHost {
public:
    virtual ~PianoRollPlayHost() = default;
    virtual bool PianoRollPageActive() { return false; }
    virtual bool SoloButtonDown() { return false; } // the piano roll's "Play track solo"
};

// The sound-file manager plays previews with its own button. The defaults: not shown.
class SoundManagerPlayHost {
public:
    virtual ~SoundManagerPlayHost() = default;
    virtual bool SoundFileManagerVisible() { return false; }
    virtual void ClickSoundFileManagerPlay() {}
};

// What a play request works on: the one play state, the start-up flags, the main window and
// the windows that take part when they exist (null: the headless default).
struct PlayContext {
    PlayState& Play;
    StartupState& Startup;
    AudioOutputChoice& Output; // the output file and its format
    PlayWindowHost& Window;
    PlayListHost* List = nullptr;
    SynthRackPlayHost* Rack = nullptr;
    PianoRollPlayHost* PianoRoll = nullptr;
    SoundManagerPlayHost* Manager = nullptr;

    PlayListHost& ListHost() const;
    SynthRackPlayHost& RackHost() const;
    PianoRollPlayHost& PianoRollHost() const;
    SoundManagerPlayHost& ManagerHost() const;
};

// TMainForm.btnPlayClick.
void PlayClick(PlaySender sender, const PlayContext& c);
// TMainForm.PlayStart for the current PlayDestination.
void PlayStart(const PlayContext& c, bool listPlaying);
// What the end of playing (TMainForm.DonePlaying) resets outside the window: the output name,
// the task bar, the level-test button, the destination and the solo play's Play flags. The
// window clears Playing, returns early while terminating and posts WM_PLAY_ENDED. Returns the
// destination that ended.
uint8_t EndOfPlayingState(const PlayContext& c);
// The piano roll's solo play: save the Play flags and play only the track, or restore them.
void CheckSoloPlayMode(PlayState& p, int track, bool soloButtonDown);
// Puts the saved Play flags back (when they fit the track count) and forgets them.
void RestoreTrackInfoPlay(PlayState& p);

// WM_PLAY_REQUEST: wParam 0 speakers, 1 file, 2 both; anything else does nothing.
void WMPlayRequest(uint32_t wParam, const PlayContext& c);
// WM_IS_PLAYING: 1 while a song render exists and plays.
int WMIsPlaying(const PlayContext& c);

} // namespace tv
