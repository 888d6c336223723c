#include "app/startup/play_request.h"

#include "app/startup/output_format.h"
#include "app/startup/startup_state.h"
#include "core/song.h"
#include "platform/log.h"
#include "platform/taskbar.h"
#include "platform/ui_host.h"

#include <algorithm>

namespace tv {

namespace {

// The end of a request: idle, the window told, the request no longer busy.
void DoExit(PlayHost& host) {
    PlayState& p = Player();
    p.PlayDestination = pdIdle;
    p.FileSource = 0;
    host.PostPlayEnded();
    p.PlayRequestBusy = false;
}

void WaitWhilePlaying(PlayHost& host) {
    while (host.Playing()) {
        host.Sleep(50);
        host.ProcessMessages();
    }
}

// Step 5 with a song render present: stop it, and the request ends. False when the user
// chose to continue.
void StopRunningRender(PlayHost& host, uint8_t previous) {
    PlayState& p = Player();
    if (host.StopRequested()) WaitWhilePlaying(host);
    if (host.Playing()) {
        p.TestModeRequested = false;
        if (host.PlayListRunning()) {
            if (previous == pdFile || previous == pdBoth) {
                host.PauseSynth();
                const int answer = MessageDlg(
                    "Do you want to play this file to the end before stopping? Press Cancel to "
                    "continue.",
                    DlgType::Confirmation, mbYes | mbNo | mbCancel);
                host.PauseSynth();
                if (answer == mrCancel) {
                    p.PlayRequestBusy = false;
                    return;
                }
                host.FreePlayList();
                if (answer == mrYes) {
                    host.LockPlayButtons(previous, true);
                    WaitWhilePlaying(host);
                    host.LockPlayButtons(previous, false);
                }
            } else {
                host.FreePlayList();
            }
        }
        if (host.Playing()) {
            host.PlayStop();
            host.SetPlaying(false);
            if (host.RenderThreadExists()) {
                MessageDlg("Cannot stop synth engine!", DlgType::Error, mbOK);
                DoExit(host);
                return;
            }
        }
        host.EnablePlayListButtons(true);
    }
    if (host.SoundFileManagerVisible()) {
        host.ClickSoundFileManagerPlay();
    } else if (host.OpenLastOption() && p.FileSource != 0) {
        p.FileSource = 0;
        host.ReopenLastFile();
    }
    DoExit(host);
}

void ChooseDestination(PlaySender sender, PlayHost& host) {
    PlayState& p = Player();
    p.PlayDestination = pdSpeakers;
    p.FileSource = 0;
    if (sender == PlaySender::None) return;
    switch (sender) {
    case PlaySender::TestMode:
        host.SetTestButton(true, "STOP");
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
    if (!host.FilesPageActive() && !listSender) return;
    const uint8_t listSource = host.FavouritesSelected() ? 1 : 2;
    switch (sender) {
    case PlaySender::ListToSpeakers:
        p.PlayDestination = p.TestModeRequested ? pdLevelTest : pdSpeakers;
        p.FileSource = listSource;
        break;
    case PlaySender::ListToFiles:
        p.PlayDestination = pdFile;
        p.FileSource = listSource;
        break;
    case PlaySender::ListAutoplay:
        p.FileSource = 0;
        break;
    default:
        p.FileSource = host.OnlyCurrentFileSelected() ? 0 : listSource;
        break;
    }
}

// Step 9: the output file's format, or the user's choice. False ends the request.
bool PrepareOutputFile(PlayHost& host) {
    PlayState& p = Player();
    StartupState& s = Startup();
    if (!s.WmaProbed) {
        s.WmaProbed = true;
        s.HaveWmaCodec = host.ProbeWmaEncoder();
    }
    if (!p.OutputFileName.empty()) {
        const EncoderAvailability have{s.HaveLameDll, s.HaveOggDlls, s.HaveFlacDll,
                                       s.HaveMacDll,  s.HaveFaacDll, s.HaveWmaCodec};
        p.OutputFormat = OutputFormatForFile(p.OutputFileName, have);
        return true;
    }
    return host.ChooseOutputFile();
}

bool HasPlayableNotes() {
    const SongGlobals& s = Song();
    const int last = std::min(s.NumTracks, 255);
    for (int t = 1; t <= last; ++t) {
        const TrackInfoRec& r = s.TrackInfo[t];
        if (r.NumNotes > 0 && r.Play && r.Active) return true;
    }
    return false;
}

} // namespace

PlayState& Player() {
    static PlayState state;
    return state;
}

void PlayClick(PlaySender sender, PlayHost& host) {
    PlayState& p = Player();
    if (host.RenderEnding()) return;
    if (p.FileSource == 0 && !host.MidiFileOpen()) {
        if (MessageDlg("No midi file loaded! Do you want to load one now?", DlgType::Information,
                       mbYes | mbNo) != mrYes)
            return;
        host.OpenDialog();
        if (!host.MidiFileOpen()) return;
    }
    if (p.PlayRequestBusy) {
        // A second click while a request waits: ask the render to stop.
        if (host.RenderThreadExists())
            host.SetStopRequested(true);
        else
            p.PlayRequestBusy = false;
        return;
    }
    p.PlayRequestBusy = true;
    const uint8_t previous = p.PlayDestination;

    if (host.RenderThreadExists() && !host.LiveEngineRunning()) {
        StopRunningRender(host, previous);
        return;
    }
    if (host.LiveEngineRunning()) {
        host.StopLiveEngine();
        while (host.LiveEngineRunning())
            host.ProcessMessages();
    }

    ChooseDestination(sender, host);

    const bool toFile = p.PlayDestination == pdFile || p.PlayDestination == pdBoth;
    if (toFile && p.FileSource == 0) {
        if (host.InfiniteLoop()) {
            MessageDlg("It is not allowed to play to a file while looping indefinitely (Loop Count "
                       "= \"oo\")",
                       DlgType::Error, mbOK);
            DoExit(host);
            return;
        }
        if (!host.CheckMidiOutForFile()) {
            DoExit(host);
            return;
        }
    }
    host.SetMidiOutPopupTag(p.PlayDestination);
    if (toFile && !PrepareOutputFile(host)) {
        DoExit(host);
        return;
    }
    if (sender != PlaySender::None) {
        host.EnableNextSongButtons(p.FileSource == 1 || p.FileSource == 2);
        host.EnablePlayListButtons(p.FileSource != 1);
    }
    if (p.FileSource == 1 || p.FileSource == 2) {
        if (host.BuildPlayList(p.FileSource)) {
            host.PostPlayTheList();
        } else {
            DoExit(host);
            return;
        }
    } else if (p.PlayDestination != pdIdle) {
        host.SetTestButton(sender == PlaySender::TestMode, "");
        PlayStart(host, false);
    }
    p.PlayRequestBusy = false;
}

void PlayStart(PlayHost& host, bool listPlaying) {
    PlayState& p = Player();
    if (host.Playing() || p.PlayDestination == pdIdle || !host.SongReady()) return;
    if (!HasPlayableNotes()) {
        if (listPlaying)
            ods("There doesn't seem to be any notes to play!");
        else {
            MessageDlg("There doesn't seem to be any notes to play!", DlgType::Error, mbOK);
            DoExit(host); // nothing plays: back to idle rather than keep a destination
        }
        return;
    }
    bool line = false, file = false;
    switch (p.PlayDestination) {
    case pdSpeakers:
        line = true;
        if (host.PianoRollPageActive() && host.FocusedTrack() > 0) {
            CheckSoloPlayMode(host.FocusedTrack(), host.SoloButtonDown());
            host.RefreshMuteSolo();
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
    const bool list = p.FileSource == 1 || p.FileSource == 2;
    bar.SetButton(0, list, list);
    bar.SetButton(1, false);
    bar.SetButton(2, true);
    bar.SetButton(3, list, list);
    host.StartRender(line, file);
}

uint8_t EndOfPlayingState(PlayHost& host) {
    PlayState& p = Player();
    const uint8_t ended = p.PlayDestination;
    p.OutputFileName.clear();
    Taskbar& bar = TheTaskbar();
    bar.SetProgressValue(0);
    bar.SetProgressState(TaskbarProgress::None);
    bar.SetButton(0, false);
    bar.SetButton(1, true, true);
    bar.SetButton(2, false);
    bar.SetButton(3, false);
    host.SetTestButton(true, "Get MAX level");
    p.PlayDestination = pdIdle;
    if (p.HaveTrackInfoPlay) {
        RestoreTrackInfoPlay();
        host.RefreshMuteSolo();
    }
    return ended;
}

void CheckSoloPlayMode(int track, bool soloButtonDown) {
    PlayState& p = Player();
    SongGlobals& s = Song();
    const int count = std::min(s.NumTracks, 255);
    if (soloButtonDown) {
        p.TrackInfoPlay.assign(static_cast<size_t>(count), false);
        for (int t = 1; t <= count; ++t) {
            p.TrackInfoPlay[static_cast<size_t>(t - 1)] = s.TrackInfo[t].Play;
            s.TrackInfo[t].Play = t == track;
        }
        p.HaveTrackInfoPlay = true;
    } else if (p.HaveTrackInfoPlay) {
        RestoreTrackInfoPlay();
    }
}

void RestoreTrackInfoPlay() {
    PlayState& p = Player();
    SongGlobals& s = Song();
    if (p.HaveTrackInfoPlay && p.TrackInfoPlay.size() == static_cast<size_t>(s.NumTracks))
        for (int t = 1; t <= std::min(s.NumTracks, 255); ++t)
            s.TrackInfo[t].Play = p.TrackInfoPlay[static_cast<size_t>(t - 1)];
    p.TrackInfoPlay.clear();
    p.HaveTrackInfoPlay = false;
}

void WMPlayRequest(uint32_t wParam, PlayHost& host) {
    if (wParam > 2) return;
    Player().PlayDestination = static_cast<uint8_t>(wParam + 1);
    static const PlaySender senders[] = {PlaySender::PlayToLine, PlaySender::PlayToFile,
                                         PlaySender::PlayToBoth};
    PlayClick(senders[wParam], host);
}

int WMIsPlaying(PlayHost& host) {
    return host.RenderThreadExists() && host.Playing() ? 1 : 0;
}

} // namespace tv
