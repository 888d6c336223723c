/*
 * Switches live MIDI input on and off and brings the song, the controls and the live engine into
 * the matching state. Button and menu item both run btnRecordClick, which clears away a live
 * engine of another kind and then calls SwitchOn or SwitchOff. The button's tag holds the mode; it
 * is set before the engine is created, so a failed start can be undone by SwitchOff. The engine
 * sits in the shared workspace and is let go by the main window, so stopping the mode waits for
 * that pointer to become null. The recorded lists outlive the engine and are handed over
 * afterwards.
 */
#include "app/tracks/live_midi_input.h"
#include "app/windows/event_list_windows.h"

#include "app/main_pages.h"
#include "app/main_window.h"
#include "app/tracks/main_window_mixer.h"
#include "app/windows/main_window_setup.h"
#include "banks/selection.h"
#include "core/song.h"
#include "engine/live/render_live.h"
#include "options/ui/setup_form.h"
#include "platform/log.h"
#include "platform/ui_host.h"
#include "player/ui/mixer_up_down.h"
#include "player/ui/track_list.h"
#include "player/ui/track_mixer.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <thread>

namespace tv {

const char* const kAsioQuestionText = "You can use ASIO for audio output. ASIO is much better in "
                                      "live playback mode. Want to set it up now?";

namespace {

const char* const kRecordOnCaption = "Turn Midi\nInput ON";
const char* const kRecordOffCaption = "Turn MIDI Input OFF";

// The tool bar row that holds the button.
QBoxLayout* ToolbarOf(QWidget* button) {
    // A widget does not know which nested row holds it, so the rows of its parent's layout are
    // searched. Without a match the result is null and the new button is put into no row.
    QLayout* column = button->parentWidget()->layout();
    for (int i = 0; column && i < column->count(); ++i)
        if (auto* row = qobject_cast<QBoxLayout*>(column->itemAt(i)->layout()))
            if (row->indexOf(button) >= 0) return row;
    return nullptr;
}

} // namespace

LiveMidiInput::LiveMidiInput(TMainForm& main) : QObject(&main), main_(main) {
    setObjectName("LiveMidiInput");
    btnRecord = new QPushButton(kRecordOnCaption, main.btnExit->parentWidget());
    btnRecord->setObjectName("btnRecord");
    btnRecord->setProperty("tag", 0);
    if (QBoxLayout* toolbar = ToolbarOf(main.btnExit))
        toolbar->insertWidget(toolbar->indexOf(main.btnExit), btnRecord);
    QMenu* play = main.MenuOf("&Play");
    play->addSeparator();
    ActivateMidiInput1 = play->addAction("Activate &Midi Input");
    ActivateMidiInput1->setObjectName("ActivateMidiInput1");
    // The menu item is the button's command: it follows the button's enabled state.
    btnRecord->installEventFilter(this);
    connect(btnRecord, &QPushButton::clicked, this, [this] { btnRecordClick(btnRecord); });
    // The menu item passes the button as sender too, because a null sender would switch the mode
    // off instead of toggling it.
    connect(ActivateMidiInput1, &QAction::triggered, this, [this] { btnRecordClick(btnRecord); });
    // A song render locks the command; its end frees it when an input device exists.
    SongTransport& t = main.Ws.Transport;
    connect(&t, &SongTransport::playStarted, this, [this] { btnRecord->setEnabled(false); });
    connect(&t, &SongTransport::playEnded, this, [this] {
        // playEnded can arrive while a render is still running; the button then stays locked.
        if (!main_.RenderRunning()) btnRecord->setEnabled(main_.Ws.Program.MidiInputAvailable);
    });
    // "All notes OFF" is built with the Synth Rack, after this.
    QTimer::singleShot(0, this, [this] { SetAllNotesOffEnabled(On()); });
}

bool LiveMidiInput::eventFilter(QObject* watched, QEvent* event) {
    if (watched == btnRecord && event->type() == QEvent::EnabledChange)
        ActivateMidiInput1->setEnabled(btnRecord->isEnabled());
    // False lets the button go on to handle the event itself.
    return false;
}

bool LiveMidiInput::On() const {
    return btnRecord->property("tag").toInt() == 1;
}

int LiveMidiInput::Channels() const {
    const ProgramOptions& o = main_.Ws.Options;
    // A negative port number counts as unset: ports 0 and 1 give 32 channels, while 0 and 0, or 2
    // and -1, give 16.
    const bool two =
        o.MidiInputPort0 >= 0 && o.MidiInputPort1 >= 0 && o.MidiInputPort0 != o.MidiInputPort1;
    return two ? 32 : 16;
}

void LiveMidiInput::btnRecordClick(QObject* sender) {
    Workspace& ws = main_.Ws;
    main_.PageControl1->setCurrentIndex(kTracksPage);
    // A live engine of the keyboards or a preview makes way.
    if (ws.Live && ws.Live->StartMode() != engine::PlayModes::LiveMidiInput) {
        // The keys are released and given a quarter of a second before the engine stops; the
        // window thread is blocked meanwhile.
        ws.Live->AllLiveKeysOff(-1);
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        ws.Live->Stop();
        // The pointer is cleared here because the test below takes a remaining engine as a reason
        // to switch off, and this click is meant to switch on.
        ws.Live.reset();
    }
    if (!sender || ws.Live || On())
        SwitchOff(sender);
    else
        SwitchOn();
}

// With a sender the engine is stopped and waited for here. A null sender means that it has ended
// already or was not created, so there is nothing to wait for.
void LiveMidiInput::SwitchOff(QObject* sender) {
    Workspace& ws = main_.Ws;
    SetAllNotesOffEnabled(false);
    main_.btnExit->setEnabled(false);
    // The tag is cleared before the engine stops, so that news of its end arriving during the wait
    // finds the mode off already.
    btnRecord->setProperty("tag", 0);
    EnableEventList(main_, true);
    // The saved caption is empty until a switch-on has got as far as storing it; the button then
    // keeps its present text.
    if (!recordButtonCaption_.isEmpty()) btnRecord->setText(recordButtonCaption_);
    MixerOf(main_).Panel->udMixer3->hide();
    if (sender) {
        // The button is locked during the wait, since a second click could otherwise come in while
        // the engine is ending.
        btnRecord->setEnabled(false);
        if (ws.Live) {
            ws.Live->Stop();
            // The engine's end reaches the main window, which lets it go.
            main_.WaitWhile([&ws] { return ws.Live != nullptr; });
        }
        btnRecord->setEnabled(ws.Program.MidiInputAvailable);
    } else {
        btnRecord->setEnabled(true);
    }
    SongGlobals& song = Song();
    if (ws.Program.LiveRecordingUsed) {
        // One track per recorded channel.
        song.NumTracks = 16;
        // MIDI tracks may not outnumber the tracks: 20 are cut to 16, while 3 stay 3.
        song.NumMidiTracks = std::min(song.NumMidiTracks, song.NumTracks);
        if (song.MidiIO) {
            if (song.MidiIO->Filename.empty()) song.MidiIO->Filename = "recording";
            main_.Doc.MidiFileName = song.MidiIO->Filename;
        }
        HandOverRecording();
    } else if (!main_.Doc.LiveInputArrangement) {
        main_.Doc.MidiFileName = song.MidiIO ? song.MidiIO->Filename : std::string();
        // End gets the channel count stored at switch-on, because the port options may have
        // changed since and Channels() could give another number.
        tracks_.End(channelsOn_);
    }
    main_.Doc.FileLoading = false;
    Selection().SelectedPreset = nullptr;
    // The focus is read before the rebuild and set again after it.
    const int focused = main_.GetFocusedTrack();
    RebuildTracks();
    main_.btnExit->setEnabled(true);
    if (song.NumTracks > 0) main_.SetTracksInfoGridRow(focused);
    main_.EnableButtons1(0, false);
}

void LiveMidiInput::SwitchOn() {
    Workspace& ws = main_.Ws;
    // The checks run in this order and stop at the first refusal, so the low-latency question is
    // not put to a user whose ports are not ready.
    if (!btnRecord->isEnabled() || !PortsReady() || !AskLowLatency()) return;
    const ProgramOptions& o = ws.Options;
    // The setup dialog may just have changed the ports, so they are looked at here; with neither
    // set there is nothing to listen to.
    if (o.MidiInputPort0 < 0 && o.MidiInputPort1 < 0) return;
    SongGlobals& song = Song();
    for (int t = 1; t <= song.NumTracks; ++t) {
        TrackInfoRec& ti = song.TrackInfo[size_t(t)];
        if (ti.MidiOutPort == 0) continue;
        ti.MidiOutPort = 0;
        main_.Assignment.Show_Preset(t, -1);
    }
    if (QAbstractButton* out = main_.TrackInfoGrid->HeaderButton("btnMidiOutPort"))
        out->setEnabled(false);
    channelsOn_ = Channels();
    if (!main_.Doc.LiveInputArrangement) {
        if (auto* dalmik = main_.findChild<QAction*>("mnuDalmik")) dalmik->setEnabled(false);
        EnableEventList(main_, false);
        tracks_.Begin(channelsOn_, main_.Assignment);
    }
    btnRecord->setProperty("tag", 1);
    RebuildTracks();
    main_.SetTracksInfoGridRow(main_.GetFocusedTrack());
    ws.Live = engine::TRenderLive::Create(engine::PlayModes::LiveMidiInput);
    if (!ws.Live) {
        ods("Live MIDI input: the live engine could not be created");
        // Undoes the steps above, the tag and the temporary tracks among them.
        SwitchOff(nullptr);
        return;
    }
    // This shared pointer keeps the recorded lists within reach after the main window has let the
    // engine go; HandOverRecording takes them from it.
    recording_ = ws.Live->RecordedChannelLists();
    main_.Doc.MidiFileName.clear();
    if (recordButtonCaption_.isEmpty()) recordButtonCaption_ = btnRecord->text();
    btnRecord->setText(kRecordOffCaption);
    SetAllNotesOffEnabled(true);
    main_.EnableButtons1(0, false);
}

bool LiveMidiInput::PortsReady() {
    auto* setup = main_.Windows.Get<TSetupForm1>();
    if (!setup) return false;
    if (setup->CheckMidiInputPorts()) return true;
    setup->PageControl1->setCurrentIndex(0);
    ShowSetupForm(main_);
    // Asked a second time because the dialog may have been closed with the ports unchanged.
    return setup->CheckMidiInputPorts();
}

bool LiveMidiInput::AskLowLatency() {
    auto* setup = main_.Windows.Get<TSetupForm1>();
    // Without a question the switch-on goes ahead: after an earlier Ignore, without a setup form,
    // when its ASIO box is disabled, or when ASIO output is in use already.
    if (AsioHintDone || !setup || !setup->cbUseASIO->isEnabled() || main_.Ws.Options.UseASIOOutput)
        return true;
    const int answer =
        MessageDlg(kAsioQuestionText, DlgType::Information, mbYes | mbNo | mbCancel | mbIgnore);
    // Cancel stops the switch-on. No goes on and leaves the question for next time, Ignore goes on
    // and ends the asking, and Yes goes on after the setup form whatever was chosen there.
    if (answer == mrCancel) return false;
    if (answer == mrIgnore) AsioHintDone = true;
    if (answer == mrYes) ShowSetupForm(main_);
    return true;
}

void LiveMidiInput::EndForPlayRequest() {
    Workspace& ws = main_.Ws;
    if (ws.Live) {
        ws.Live->Stop();
        // Once the wait is over no engine is left, so the switch-off below has the song and the
        // controls to restore but nothing to stop.
        main_.WaitWhile([&ws] { return ws.Live != nullptr; });
    }
    // The end of the engine's playing switches the mode off; it is done here when that has
    // not come through yet.
    QCoreApplication::processEvents();
    if (On()) btnRecordClick(nullptr);
}

void LiveMidiInput::HandOverRecording() {
    if (!recording_) return;
    engine::LiveRecording::Lists lists = recording_->Take();
    // Letting go of the recording makes a second call do nothing, so the same lists are not handed
    // over twice.
    recording_.reset();
    if (hooks.UseRecording) {
        hooks.UseRecording(lists);
        return;
    }
    ods("Live MIDI input: the recording waits for the recorded-events window");
    // A recording still waiting here is replaced by the new one.
    PendingRecording = std::move(lists);
}

// The row buttons are released before the grid is built anew, and the strips follow last because
// they are placed by the grid's rows.
void LiveMidiInput::RebuildTracks() {
    main_.TrackInfoGrid->ReleaseTrackButtons();
    main_.CreateTracksInfoGrid(true);
    MixerOf(main_).RebuildStrips();
}

void LiveMidiInput::SetAllNotesOffEnabled(bool enabled) {
    // The button is looked up at each call and skipped when it does not exist.
    if (auto* allOff = main_.findChild<QPushButton*>("btnAllNotesOff")) allOff->setEnabled(enabled);
}

LiveMidiInput& LiveMidiInputOf(TMainForm& main) {
    // Needs an installed LiveMidiInput, whereas LiveMidiInputOn also copes with there being none.
    return *main.findChild<LiveMidiInput*>("LiveMidiInput");
}

bool LiveMidiInputOn(const TMainForm& main) {
    const auto* input = main.findChild<LiveMidiInput*>("LiveMidiInput");
    return input && input->On();
}

void InstallLiveMidiInput(TMainForm& main) {
    new LiveMidiInput(main);
}

} // namespace tv
