/*
 * Ties the song options window to the workspace and keeps the options in step with the song. The
 * form works directly on the workspace's SongOpts, and its hooks pass changes on to the engine,
 * the track grid, the metronome and the Synth Rack. When a song is read, ReadOptions loads the
 * options, moves the song for its initial silence, publishes the result and refreshes the form.
 * The installer's factory fills the hooks before it first shows the options, then joins the form
 * to the transport, the section host and the start-up windows.
 */
#include "app/windows/other_options_window.h"

#include "app/hosts/app_section_host.h"
#include "app/main_window.h"
#include "app/startup/render_settings_fill.h"
#include "app/startup/start_deferred.h"
#include "app/synth_rack/play_range_panel.h"
#include "app/synth_rack/synth_form.h"
#include "app/synth_rack/synth_page_forms.h"
#include "app/synth_rack/synth_pages.h"
#include "app/tracks/live_midi_input.h"
#include "app/windows/tuning_windows.h"
#include "core/common.h"
#include "core/core_hooks.h"
#include "core/core_options.h"
#include "core/song.h"
#include "engine/live/render_live.h"
#include "engine/voice/filter_tables.h"
#include "options/initial_silence.h"
#include "options/perc_channel_banks.h"
#include "options/song_options_ini.h"
#include "options/ui/other_options_form.h"
#include "platform/ini_file.h"
#include "platform/log.h"
#include "platform/ui_host.h"
#include "player/ui/track_list.h"
#include "vst/vst_host.h"

#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>

namespace tv {
namespace {

TOtherOptionsForm* Form(TMainForm& main) {
    return main.Windows.Get<TOtherOptionsForm>();
}

void PublishOptions(Workspace& ws) {
    // The last argument tells whether a metronome sound is loaded, so a sound has to be opened
    // before the options are published.
    PublishSongOptions(ws.SongOpts, ws.Options, ws.Metronome.Preset() != nullptr);
}

// The Synth Rack's start and stop fields show the song's moved range.
void ShowMovedRange(TMainForm& main) {
    auto* rack = main.Windows.Get<TSynthForm>();
    auto* panel = rack ? rack->findChild<TPlayRangePanel*>() : nullptr;
    SongGlobals& song = Song();
    if (!panel || !song.MidiIO) return;
    RangeEdits& e = main.Ws.Range.Edits;
    // Each mark ties a song tick to its three stored fields and three spin boxes, so one loop
    // serves both start and stop. The fields are references: GetBarBeatTick writes straight into
    // the workspace's range.
    struct Mark {
        int32_t tick;
        int &bar, &beat, &ticks;
        QSpinBox *barBox, *beatBox, *tickBox;
    } marks[] = {{song.PlayRangeStart, e.StartBar, e.StartBeat, e.StartTicks, panel->spedBarStart,
                  panel->spedBeatStart, panel->spedTicksStart},
                 {song.PlayRangeStop, e.StopBar, e.StopBeat, e.StopTicks, panel->spedBarStop,
                  panel->spedBeatStop, panel->spedTicksStop}};
    for (Mark& m : marks) {
        // A tick of 0 or less means the mark is not set; its fields stay as they are.
        if (m.tick <= 0) continue;
        song.MidiIO->GetBarBeatTick(m.tick, m.bar, m.beat, m.ticks);
        // Signals are blocked so that no box reports a half-updated position. The single
        // edBarRangeChange call after the loop then announces the finished range.
        const QSignalBlocker b1(m.barBox), b2(m.beatBox), b3(m.tickBox);
        // A spin box cuts values down to its maximum. If silence moves the start from bar 98 to
        // bar 102 and the maximum is 100, the box would show 100 unless the maximum is raised
        // first.
        m.barBox->setMaximum(std::max(m.barBox->maximum(), m.bar));
        m.barBox->setValue(m.bar);
        m.beatBox->setValue(m.beat);
        m.tickBox->setValue(m.ticks);
    }
    panel->edBarRangeChange();
}

// Returns false only when the move was refused, and then the views are left untouched. After a
// real move the beat table is emptied first, because its entries belong to the old ticks; the
// length, the range fields and the notes follow. A result that is neither moved nor refused counts
// as success without any refresh.
bool SilenceChanged(TMainForm& main, int beats) {
    const SilenceMove move = SetInitialSilence(Song(), beats);
    if (move.Result == SilenceChange::Refused) {
        ods("Initial silence of %d beats refused: ticks would leave 32 bits", beats);
        return false;
    }
    if (move.Result == SilenceChange::Moved) {
        main.Ws.BeatTable.Clear();
        Song().SongLengthSec = Hooks().Views.GetSongLengthSec(true);
        ShowMovedRange(main);
        Hooks().Views.UpdateAllNotes();
    }
    return true;
}

// Calls the overload that computes the position, with the current tempo factor. The result is kept
// in the workspace as well as copied to the caller, so both hold the same position.
void FadeOutSec2BBT(TMainForm& main, int& bar, int& beat, int& tick) {
    Workspace& ws = main.Ws;
    ws.Fade = FadeOutSec2BBT(ws.SongOpts.FadeOutSec, ws.SongOpts.SamplesPerSec, Song(),
                             ws.BeatTable, engine::LiveValues().TempoFactor);
    bar = ws.Fade.Bar;
    beat = ws.Fade.Beat;
    tick = ws.Fade.Tick;
}

bool SelectMetronomeSound(TMainForm& main) {
    MetronomeOptions& m = main.Ws.SongOpts.Metronome;
    Sf2DialogRequest request;
    request.Caption = "Select SoundFont (and note) for Metronome";
    request.FileName = m.SoundFile;
    request.Bank = m.Bank;
    request.Preset = m.Preset;
    request.PickNote = true;
    request.Note = m.Note;
    const Sf2DialogResult chosen = main.Ws.Assignment.Host().DialogsHost().SoundFontDialog(request);
    // Cancel or an empty file name leaves the present metronome sound unchanged, because the
    // options are written only below this line.
    if (!chosen.Ok || chosen.FileName.empty()) return false;
    m.SoundFile = chosen.FileName;
    m.Bank = chosen.Bank;
    m.Preset = chosen.Preset;
    m.Note = chosen.Note;
    main.Ws.Metronome.Open(m);
    return true;
}

void FillHooks(TMainForm& main, TOtherOptionsForm& form) {
    Workspace& ws = main.Ws;
    OtherOptionsHooks& h = form.hooks;
    h.HasArrangement = [&main] { return main.Doc.HasArrangement; };
    h.ArrHasChanged = [&main] { main.ArrHasChanged(true); };
    h.StoreDefaultKey = [&ws](std::string_view key) {
        StoreSongOptionKey(Common().IniFileName, ws.SongOpts, key);
    };
    // Publishing comes before the filter tables are computed for the new rate, so the options have
    // been handed on by the time the tables change.
    h.RateChosen = [&ws](int rate) {
        PublishOptions(ws);
        engine::ComputeFilterCoeffs(rate);
    };
    h.TellPluginHost = [](int rate) { fVSTHost().SetSampleRate(rate); };
    h.LiveValuesChanged = [&ws] { PublishOptions(ws); };
    h.SilenceChanged = [&main](int beats) { return SilenceChanged(main, beats); };
    // Makes the silence a fixed part of the song. The arrangement's stored value is then set to 0,
    // since ReadOptions would otherwise read it at the next opening and add the silence again. The
    // file is written only if it could be read, and a failed write is ignored.
    h.ApplySilence = [&main] {
        main.MidiHasChanged(true);
        ApplyInitialSilence(Song());
        if (main.Doc.HasArrangement && !main.Doc.ArrFileName.empty()) {
            MemIniFile arr(main.Doc.ArrFileName);
            arr.WriteInteger("Arrangement", "Initial silence", 0);
            if (arr.Loaded()) (void)arr.UpdateFile();
        }
    };
    h.FadeOutSec2BBT = [&main](int& bar, int& beat, int& tick) {
        FadeOutSec2BBT(main, bar, beat, tick);
    };
    // The options are published before the banks are applied, and the grid is refreshed last so
    // that it shows the result.
    h.PercChannelsChanged = [&main] {
        PublishOptions(main.Ws);
        ApplyPercChannelBanks(Song(), main.Ws.SongOpts.AuxPercChannels);
        main.TrackInfoGrid->Refresh();
    };
    h.ChannelBase = [&ws] { return ws.Options.ChannelNumbers ? 1 : 0; };
    h.ScaleTuning = [&main] { ShowScaleTuning(main); };
    h.RecordMidi = [&main] {
        main.Ws.Program.LiveRecordingUsed = true;
        LiveMidiInput& live = LiveMidiInputOf(main);
        live.btnRecordClick(live.btnRecord);
    };
    h.SelectMetronomeSound = [&main] { return SelectMetronomeSound(main); };
    // The page is looked up once and captured by the docking hooks. It can be null, in which case
    // DockBack does nothing.
    QWidget* page = SynthPage(main, kOtherOptionsPage);
    h.Undocked = [page] { SetPageTabVisible(page, false); };
    h.DockBack = [&main, page, &form] {
        if (!page) return;
        DockIntoPage(page, &form);
        if (QTabWidget* pages = SynthPageControlOf(main)) pages->setCurrentWidget(page);
    };
}

// The song options of a song: from its arrangement, or the program's defaults (arr null).
void ReadOptions(TMainForm& main, const MemIniFile* arr) {
    // Works in a strict order: load the options, open the metronome sound, move the song, publish,
    // then show. An unreadable settings file ends the method before anything is changed, so the
    // previous options remain.
    Workspace& ws = main.Ws;
    SongOptions& so = ws.SongOpts;
    const MemIniFile settings(Common().IniFileName);
    if (!settings.Loaded()) {
        ods("GetDefaultOptions error: cannot read %s", Common().IniFileName.c_str());
        return;
    }
    LoadSongOptions(arr, settings, ws.Program.DefSf2FileName, so);
    if (so.Metronome.UseSound) ws.Metronome.Open(so.Metronome);
    // Both records of the silence are cleared first, so the beats loaded for this song are applied
    // from zero and not compared with what the last song left behind.
    if (Song().MidiIO) Song().MidiIO->initialSilence = 0;
    Options().InitialSilence = 0;
    // When the move is refused, the option falls back to 0 so that it matches the song, which was
    // not moved.
    if (!SilenceChanged(main, so.InitialSilence)) so.InitialSilence = 0;
    PublishOptions(ws);
    ApplyPercChannelBanks(Song(), so.AuxPercChannels);
    if (TOtherOptionsForm* form = Form(main)) form->ShowOptions();
}

void SaveDefaults(Workspace& ws) {
    MemIniFile ini(Common().IniFileName);
    // The flag is false for the program's defaults and true where an arrangement is saved, as in
    // JoinProgram.
    SaveSongOptions(ini, false, ws.SongOpts);
    if (!ini.UpdateFile()) MessageDlg("Cannot save settings to Tonvale.ini!", DlgType::Error, mbOK);
}

void JoinProgram(TMainForm& main, TOtherOptionsForm& form) {
    Workspace& ws = main.Ws;
    AppSectionHost& sections = *main.SectionHostOfApp;
    sections.ReadOptions = [&main](const MemIniFile* arr) { ReadOptions(main, arr); };
    sections.SaveOptions = [&ws](MemIniFile& arr) { SaveSongOptions(arr, true, ws.SongOpts); };
    sections.SaveDefaults = [&ws] { SaveDefaults(ws); };
    // The form is the context of these connections, so Qt removes them when the form is destroyed.
    QObject::connect(&ws.Transport, &SongTransport::playStarted, &form,
                     [&form] { form.SetRenderRunning(true); });
    QObject::connect(&ws.Transport, &SongTransport::playEnded, &form,
                     [&form] { form.SetRenderRunning(false); });
    // The output rate stays while the live engine plays through it.
    form.SetLiveEngineRunning(ws.Live && ws.Live->Playing());
    // The signal reports only later changes; the direct call above supplies the state at the
    // moment of connecting.
    QObject::connect(&ws.Transport, &SongTransport::liveEngineRunning, &form,
                     &TOtherOptionsForm::SetLiveEngineRunning);
    // A style supplies its own two gradient colors, while any other look is passed on by its
    // index.
    QObject::connect(&ws.Looks, &ColorLooks::lookChanged, &form, [&form](const ColorLook& look) {
        if (look.IsStyle())
            form.SetHeadGradient(look.HeadGradientStart, look.HeadGradientEnd);
        else
            form.SetColorScheme(look.Index);
    });
    // The Synth Rack's "Metronome" button shows the page with the focus on "ON".
    if (auto* rack = main.Windows.Get<TSynthForm>()) {
        rack->hooks.ShowMetronomeOption = [&main, &form] {
            // A floating form is not inside the page, so the tab is switched only for a docked
            // one. The focus is set last, after the form is visible.
            if (!form.Floating())
                if (QTabWidget* pages = SynthPageControlOf(main))
                    pages->setCurrentWidget(SynthPage(main, kOtherOptionsPage));
            form.show();
            form.raise();
            form.FocusMetronome();
        };
        rack->btnMetronome->setEnabled(true);
        if (auto* range = rack->findChild<TPlayRangePanel*>())
            range->hooks.FadeOutSec2BBT = [&form] { form.FadeOutSec2BBT(); };
    }
}

// Start-up's floating windows: the options float at their stored place.
void InstallFloating(TMainForm& main, TOtherOptionsForm& form) {
    // The hook that was there before is kept and called for the other tool windows, and also for
    // this one when its form does not exist. It is put back when the form is destroyed, so the
    // chain is as it was.
    auto others = DeferredStartHooks().FloatWindow;
    QObject::connect(&form, &QObject::destroyed,
                     [others] { DeferredStartHooks().FloatWindow = others; });
    DeferredStartHooks().FloatWindow = [&main, others](ToolWindow window, int x, int y) {
        TOtherOptionsForm* options = Form(main);
        if (window == ToolWindow::OtherOptions && options)
            options->Showontop(x, y, main);
        else
            others(window, x, y);
    };
}

} // namespace

void InstallOtherOptions(TMainForm& main) {
    main.Windows.Register<TOtherOptionsForm>("TOtherOptionsForm", [](Workspace& ws, TMainForm& m) {
        // The sample rates are set up before the form is constructed, as the constructor receives
        // the same SongOpts.
        InitSampleRates(MemIniFile(Common().IniFileName), ws.SongOpts);
        QWidget* page = SynthPage(m, kOtherOptionsPage);
        auto* form = new TOtherOptionsForm(ws.SongOpts, page);
        if (page) DockIntoPage(page, form);
        // Without a page the form has no Qt parent to delete it, so it is tied to the main
        // window's end instead.
        if (!form->parentWidget())
            QObject::connect(&m, &QObject::destroyed, form, [form] { delete form; });
        FillHooks(m, *form);
        form->SetMidiInputPresent(ws.Program.MidiInputAvailable);
        form->ShowOptions();
        PublishOptions(ws);
        JoinProgram(m, *form);
        InstallFloating(m, *form);
        // The page entry holds the form, a way to float it and the width it needs. A floating form
        // asks for a width of 0, as it takes no room in the page.
        RegisterSynthPageForm(m, kOtherOptionsPage,
                              {form, [form, &m] { form->Showontop(-1, -1, m); },
                               [form] { return form->Floating() ? 0 : form->sizeHint().width(); }});
        return form;
    });
}

void OtherOptionsSongOpened(TMainForm& main) {
    TOtherOptionsForm* form = Form(main);
    if (!form) return;
    // An arrangement brings its options through the section host's ReadOptions, so only a song
    // without one loads the defaults here. The fade-out position is computed last, because it
    // depends on the options just read.
    if (!main.Doc.HasArrangement) ReadOptions(main, nullptr);
    form->UpdateCaption(main.Doc.HasArrangement ? main.Doc.ArrFileName : main.Doc.MidiFileName);
    form->FadeOutSec2BBT();
}

void OtherOptionsMidiInput(TMainForm& main, bool present) {
    if (TOtherOptionsForm* form = Form(main)) form->SetMidiInputPresent(present);
}

std::optional<ToolWindowPlace> OtherOptionsPlace(TMainForm& main) {
    const TOtherOptionsForm* form = Form(main);
    if (!form) return std::nullopt;
    if (form->Floating()) return ToolWindowPlace{false, form->x(), form->y()};
    // The flag is true for a docked window. Its stored position is then the last floating one, so
    // the next float can return there.
    return ToolWindowPlace{true, form->LastX(), form->LastY()};
}

} // namespace tv
