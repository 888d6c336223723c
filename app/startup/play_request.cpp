/*
 * Turns a click or message into a started or stopped render, with PlayState as the shared record
 * between calls. PlayClick is the entry: with a song render present it goes to StopRunningRender
 * and ends there; otherwise it picks destination and source, checks file output, and either posts
 * the play list or calls PlayStart. PlayRequestBusy guards the whole passage, because dialogs and
 * waits let further messages in. EndOfPlayingState undoes what PlayStart set up, including the
 * solo play's track flags.
 */
#include "app/startup/play_request.h"

#include "app/startup/startup_state.h"
#include "browser/output_file_choice.h"
#include "browser/output_format.h"
#include "core/song.h"
#include "platform/log.h"
#include "platform/taskbar.h"
#include "platform/ui_host.h"

#include <algorithm>

namespace tv {

namespace {

// Stand in for the optional windows when their pointers in PlayContext are null, so the code below
// calls hosts without null checks.
PlayListHost noList;
SynthRackPlayHost noRack;
PianoRollPlayHost noPianoRoll;
SoundManagerPlayHost noManager;

// The end of a request: idle, the window told, the request no longer busy.
void DoExit(const PlayContext& c) {
    PlayState& p = c.Play;
    p.PlayDestination = pdIdle;
    // Back to the open song, so that the next PlayClick checks again that a MIDI file is open.
    p.FileSource = 0;
    c.Window.PostPlayEnded();
    p.PlayRequestBusy = false;
}

void WaitWhilePlaying(const PlayContext& c) {
    const PlayState& p = c.Play;
    // Nothing in this loop clears Playing; that happens while messages are processed, so leaving
    // out ProcessMessages could keep the loop from ending.
    while (p.Playing) {
        c.Window.Sleep(50);
        c.Window.ProcessMessages();
    }
}

// Step 5 with a song render present: stop it, and the request ends. False when the user
// chose to continue.
void StopRunningRender(const PlayContext& c, uint8_t previous) {
    PlayState& p = c.Play;
    // A stop was already asked for by an earlier click, so the render is left to end by itself;
    // Playing is then false and the stop steps below are skipped.
    if (p.StopRequested) WaitWhilePlaying(c);
    if (p.Playing) {
        p.TestModeRequested = false;
        if (c.ListHost().PlayListRunning()) {
            if (previous == pdFile || previous == pdBoth) {
                // The pause button is used once before the question and once more after the
                // answer, whichever answer it is.
                c.RackHost().PauseSynth();
                const int answer = MessageDlg(
                    "Do you want to play this file to the end before stopping? Press Cancel to "
                    "continue.",
                    DlgType::Confirmation, mbYes | mbNo | mbCancel);
                c.RackHost().PauseSynth();
                if (answer == mrCancel) {
                    // Cancel leaves the render, the list and the destination as they are; only the
                    // busy flag is dropped, so DoExit must not run.
                    p.PlayRequestBusy = false;
                    return;
                }
                // The list goes first so that no further song follows. After Yes the wait ends
                // with Playing false and PlayStop is skipped; after No the render is still playing
                // and is stopped below.
                c.ListHost().FreePlayList();
                if (answer == mrYes) {
                    c.RackHost().LockPlayButtons(previous, true);
                    WaitWhilePlaying(c);
                    c.RackHost().LockPlayButtons(previous, false);
                }
            } else {
                c.ListHost().FreePlayList();
            }
        }
        if (p.Playing) {
            c.Window.PlayStop();
            p.Playing = false;
            // A render thread that still exists after PlayStop means the stop failed; the request
            // ends without enabling the list buttons.
            if (c.Window.RenderThreadExists()) {
                MessageDlg("Cannot stop synth engine!", DlgType::Error, mbOK);
                DoExit(c);
                return;
            }
        }
        c.ListHost().EnablePlayListButtons(true);
    }
    if (c.ManagerHost().SoundFileManagerVisible()) {
        c.ManagerHost().ClickSoundFileManagerPlay();
    } else if (c.Window.OpenLastOption() && p.FileSource != 0) {
        p.FileSource = 0;
        c.Window.ReopenLastFile();
    }
    DoExit(c);
}

void ChooseDestination(PlaySender sender, const PlayContext& c) {
    PlayState& p = c.Play;
    // These defaults hold for senders without a case of their own, such as Other and ListAutoplay,
    // and for None, which returns at once.
    p.PlayDestination = pdSpeakers;
    p.FileSource = 0;
    if (sender == PlaySender::None) return;
    switch (sender) {
    case PlaySender::TestMode:
        c.RackHost().SetTestButton(true, "STOP");
        p.PlayDestination = pdLevelTest;
        break;
    case PlaySender::PlayToLine:
    case PlaySender::MenuPlayToSpeakers:
        p.PlayDestination = pdSpeakers;
        break;
    case PlaySender::PlayToFile:
    case PlaySender::MenuPlayToFile:
        p.PlayDestination = pdFile;
        break;
    case PlaySender::PlayToBoth:
    case PlaySender::MenuPlayToBoth:
        p.PlayDestination = pdBoth;
        break;
    default:
        break;
    }
    const bool listSender =
        sender == PlaySender::ListToSpeakers || sender == PlaySender::ListToFiles;
    // Away from the files page an ordinary play button keeps FileSource 0, the open song; the
    // list's own two buttons use the page's choice regardless.
    if (!c.ListHost().FilesPageActive() && !listSender) return;
    const uint8_t listSource = c.ListHost().FavouritesSelected() ? 1 : 2;
    // The page's own buttons play its source, the open song included.
    const uint8_t pageSource = c.ListHost().OnlyCurrentFileSelected() ? 0 : listSource;
    switch (sender) {
    case PlaySender::ListToSpeakers:
        p.PlayDestination = p.TestModeRequested ? pdLevelTest : pdSpeakers;
        p.FileSource = pageSource;
        break;
    case PlaySender::ListToFiles:
        p.PlayDestination = pdFile;
        p.FileSource = pageSource;
        break;
    case PlaySender::ListAutoplay:
        p.FileSource = 0;
        break;
    default:
        p.FileSource = pageSource;
        break;
    }
}

// Step 9: the output file's format, or the user's choice. False ends the request.
bool PrepareOutputFile(const PlayContext& c) {
    StartupState& s = c.Startup;
    // The encoder is probed on the first render to a file only; later requests reuse HaveWmaCodec.
    if (!s.WmaProbed) {
        s.WmaProbed = true;
        s.HaveWmaCodec = c.Window.ProbeWmaEncoder();
    }
    AudioOutputChoice& out = c.Output;
    // A name that is already set skips the dialog. EndOfPlayingState clears it, so a preset name
    // serves one render.
    if (out.AudioFileName.empty() && !c.Window.ChooseOutputFile()) return false;
    // The format follows the extension of a preset name or of the file the user chose (a
    // play list to a folder names its files later).
    if (!out.AudioFileName.empty()) {
        const EncoderAvailability have{s.HaveLameDll, s.HaveOggDlls, s.HaveFlacDll,
                                       s.HaveMacDll,  s.HaveFaacDll, s.HaveWmaCodec};
        out.OutputFormat = OutputFormatForFile(out.AudioFileName, have);
    }
    return true;
}

bool HasPlayableNotes() {
    const SongGlobals& s = Song();
    // Tracks count from 1, and the loop stops at 255 however many the song has.
    const int last = std::min(s.NumTracks, 255);
    for (int t = 1; t <= last; ++t) {
        const TrackInfoRec& r = s.TrackInfo[t];
        // One track that has notes and is both switched to play and active is enough.
        if (r.NumNotes > 0 && r.Play && r.Active) return true;
    }
    return false;
}

} // namespace

PlayListHost& PlayContext::ListHost() const {
    return List ? *List : noList;
}

SynthRackPlayHost& PlayContext::RackHost() const {
    return Rack ? *Rack : noRack;
}

PianoRollPlayHost& PlayContext::PianoRollHost() const {
    return PianoRoll ? *PianoRoll : noPianoRoll;
}

SoundManagerPlayHost& PlayContext::ManagerHost() const {
    return Manager ? *Manager : noManager;
}

void PlayClick(PlaySender sender, const PlayContext& c) {
    PlayState& p = c.Play;
    // Clicks during the render's end steps are dropped, since those steps still work on the same
    // state.
    if (p.RenderEnding) return;
    // A list source brings its own files, so only source 0 needs an open song.
    if (p.FileSource == 0 && !c.Window.MidiFileOpen()) {
        if (MessageDlg("No midi file loaded! Do you want to load one now?", DlgType::Information,
                       mbYes | mbNo) != mrYes)
            return;
        c.Window.OpenDialog();
        if (!c.Window.MidiFileOpen()) return;
    }
    // Reached when a click arrives while an earlier request is still inside a dialog or a wait.
    // With no render thread to stop, the click only clears the flag and the next one starts
    // afresh.
    if (p.PlayRequestBusy) {
        // A second click while a request waits: ask the render to stop.
        if (c.Window.RenderThreadExists()) {
            p.StopRequested = true;
            c.Window.RequestRenderStop();
        } else
            p.PlayRequestBusy = false;
        return;
    }
    p.PlayRequestBusy = true;
    // Taken on entry, because DoExit and ChooseDestination overwrite PlayDestination.
    const uint8_t previous = p.PlayDestination;

    // While a song render exists the click means stop, whichever button sent it; starting again
    // takes another click.
    if (c.Window.RenderThreadExists() && !c.Window.LiveEngineRunning()) {
        StopRunningRender(c, previous);
        return;
    }
    if (c.Window.LiveEngineRunning()) {
        c.Window.StopLiveEngine();
        // The stop may need messages to complete, so they are processed until the live engine is
        // gone; the render starts only after that.
        while (c.Window.LiveEngineRunning())
            c.Window.ProcessMessages();
    }

    ChooseDestination(sender, c);

    const bool toFile = p.PlayDestination == pdFile || p.PlayDestination == pdBoth;
    // Both checks concern the open song; list sources pass without them.
    if (toFile && p.FileSource == 0) {
        if (c.RackHost().InfiniteLoop()) {
            MessageDlg("It is not allowed to play to a file while looping indefinitely (Loop Count "
                       "= \"oo\")",
                       DlgType::Error, mbOK);
            DoExit(c);
            return;
        }
        if (!c.Window.CheckMidiOutForFile()) {
            DoExit(c);
            return;
        }
    }
    c.Window.SetMidiOutPopupTag(p.PlayDestination);
    if (toFile && !PrepareOutputFile(c)) {
        DoExit(c);
        return;
    }
    if (sender != PlaySender::None) {
        c.ListHost().EnableNextSongButtons(p.FileSource == 1 || p.FileSource == 2);
        c.ListHost().EnablePlayListButtons(p.FileSource != 1);
    }
    // A list is only posted here and its songs start later from that message, while a single song
    // starts directly. If no list can be built, DoExit returns to idle.
    if (p.FileSource == 1 || p.FileSource == 2) {
        if (c.ListHost().BuildPlayList(p.FileSource)) {
            c.ListHost().PostPlayTheList();
        } else {
            DoExit(c);
            return;
        }
    } else if (p.PlayDestination != pdIdle) {
        // The empty caption keeps the "STOP" that ChooseDestination set; for other senders the
        // button is disabled while the song plays.
        c.RackHost().SetTestButton(sender == PlaySender::TestMode, "");
        PlayStart(c, false);
    }
    // From here on the render thread marks the activity, so the next click can reach the stop path
    // instead of the busy branch.
    p.PlayRequestBusy = false;
}

void PlayStart(const PlayContext& c, bool listPlaying) {
    PlayState& p = c.Play;
    if (p.Playing || p.PlayDestination == pdIdle || !c.Window.SongReady()) return;
    if (!HasPlayableNotes()) {
        // Within a list this is only logged, with no message box, and the destination stays set.
        if (listPlaying)
            ods("There doesn't seem to be any notes to play!");
        else {
            MessageDlg("There doesn't seem to be any notes to play!", DlgType::Error, mbOK);
            DoExit(c); // nothing plays: back to idle rather than keep a destination
        }
        return;
    }
    // Speakers give line only, file gives file only, both gives both; the level test starts the
    // render with neither.
    bool line = false, file = false;
    switch (p.PlayDestination) {
    case pdSpeakers:
        line = true;
        if (c.PianoRollHost().PianoRollPageActive() && c.Window.FocusedTrack() > 0) {
            // Has to come before StartRender, so that the solo flags are in place when the render
            // is created.
            CheckSoloPlayMode(p, c.Window.FocusedTrack(), c.PianoRollHost().SoloButtonDown());
            c.Window.RefreshMuteSolo();
        }
        break;
    case pdFile:
        file = true;
        break;
    case pdBoth:
        line = file = true;
        break;
    default: // level test: neither
        break;
    }
    p.PlayPrev = false;
    Taskbar& bar = TheTaskbar();
    bar.SetProgressState(TaskbarProgress::Normal);
    bar.SetProgressValue(0);
    // Buttons 0 and 3 depend on whether a list source plays.
    const bool list = p.FileSource == 1 || p.FileSource == 2;
    bar.SetButton(0, list, list);
    bar.SetButton(1, false);
    bar.SetButton(2, true);
    bar.SetButton(3, list, list);
    c.Window.StartRender(line, file);
}

uint8_t EndOfPlayingState(const PlayContext& c) {
    PlayState& p = c.Play;
    // Saved for the return value, because PlayDestination is set to idle below.
    const uint8_t ended = p.PlayDestination;
    c.Output.AudioFileName.clear();
    Taskbar& bar = TheTaskbar();
    bar.SetProgressValue(0);
    bar.SetProgressState(TaskbarProgress::None);
    bar.SetButton(0, false);
    bar.SetButton(1, true, true);
    bar.SetButton(2, false);
    bar.SetButton(3, false);
    c.RackHost().SetTestButton(true, "Get MAX level");
    p.PlayDestination = pdIdle;
    if (p.HaveTrackInfoPlay) {
        RestoreTrackInfoPlay(p);
        c.Window.RefreshMuteSolo();
    }
    return ended;
}

void CheckSoloPlayMode(PlayState& p, int track, bool soloButtonDown) {
    SongGlobals& s = Song();
    const int count = std::min(s.NumTracks, 255);
    if (soloButtonDown) {
        // The saved flags start at index 0 and the tracks at 1. With three tracks playing on, off,
        // on and track 2 soloed, on, off, on is stored and the tracks become off, on, off. A save
        // still held must be restored first, as this overwrites it.
        p.TrackInfoPlay.assign(static_cast<size_t>(count), false);
        for (int t = 1; t <= count; ++t) {
            p.TrackInfoPlay[static_cast<size_t>(t - 1)] = s.TrackInfo[t].Play;
            s.TrackInfo[t].Play = t == track;
        }
        p.HaveTrackInfoPlay = true;
    } else if (p.HaveTrackInfoPlay) {
        RestoreTrackInfoPlay(p);
    }
}

void RestoreTrackInfoPlay(PlayState& p) {
    SongGlobals& s = Song();
    // A size that differs from the track count means the flags belong to another set of tracks;
    // they are then dropped without being applied.
    if (p.HaveTrackInfoPlay && p.TrackInfoPlay.size() == static_cast<size_t>(s.NumTracks))
        for (int t = 1; t <= std::min(s.NumTracks, 255); ++t)
            s.TrackInfo[t].Play = p.TrackInfoPlay[static_cast<size_t>(t - 1)];
    p.TrackInfoPlay.clear();
    p.HaveTrackInfoPlay = false;
}

void WMPlayRequest(uint32_t wParam, const PlayContext& c) {
    // Also keeps wParam within the three entries of the senders table.
    if (wParam > 2) return;
    // Destinations start at pdSpeakers = 1, so wParam 0 gives 1 and wParam 2 gives pdBoth, 3.
    c.Play.PlayDestination = static_cast<uint8_t>(wParam + 1);
    static const PlaySender senders[] = {PlaySender::PlayToLine, PlaySender::PlayToFile,
                                         PlaySender::PlayToBoth};
    PlayClick(senders[wParam], c);
}

int WMIsPlaying(const PlayContext& c) {
    // Both are needed: a render thread that outlives Playing answers 0.
    return c.Window.RenderThreadExists() && c.Play.Playing ? 1 : 0;
}

} // namespace tv
