// The track page: the main page control with the track grid on "&4 Plug && Play", the
// grid's select-cell handler, the track activity while playing, and the grid commands
// (CreateTracksInfoGrid, SetTracksInfoGridRow, TrackHasSoundFont).
#include "app/main_window.h"
#include "app/synth_rack/synth_pages.h"
#include "app/windows/event_list_windows.h"
#include "banks/selection.h"
#include "banks/sf2_model.h"
#include "banks/sound_assignment.h"
#include "core/core_hooks.h"
#include "core/names.h"
#include "core/song.h"
#include "engine/render_globals.h"
#include "platform/log.h"
#include "player/track_activity.h"
#include "player/track_texts.h"
#include "player/ui/player_piano_form.h"
#include "player/ui/track_list.h"
#include "player/ui/vu_meters_form.h"
#include "vst/registry/plugin_registry.h"
#include "vst/vst_plugin.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>

namespace tv {
namespace {

// Builds the page control around the track grid and answers what happens in it. BuildPages has to
// run first, because the other members use TrackInfoGrid without a null test. ConnectTrackGrid
// then gives the grid its callbacks and routes two signals: a selected track goes to
// TrackInfoGridSelectCell, which settles the track's program and the shared Selection(), and
// played levels go to ShowTrack_Activity. Track numbers index the song's TrackInfo directly here,
// so they must be valid before this helper is called.
TrackInfoRec& Track(int track) {
    return Song().TrackInfo[size_t(track)];
}

} // namespace

QWidget* TMainForm::BuildPages(QWidget* parent) {
    PageControl1 = new QTabWidget(parent);
    PageControl1->setObjectName("PageControl1");
    // The pages fill as their windows land; the track page is the working page until then.
    const char* const pages[][2] = {{"tabFiles", "&1 Files / Folders"},
                                    {"tabPianoRoll", "&2 Pianoroll"},
                                    {"tabEvents", "&3 Midi events"},
                                    {"tabTracksInfo", "&4 Plug && Play"},
                                    {"tabCopyPaste", "Copy/Paste/Move"}};
    // In the captions a single ampersand marks the shortcut key and a doubled one shows as a plain
    // ampersand.
    for (const auto& [name, caption] : pages) {
        auto* page = new QWidget(PageControl1);
        page->setObjectName(name);
        PageControl1->addTab(page, caption);
    }
    // Counted from zero, so 3 is the fourth entry of the table above; reordering the table means
    // changing this index.
    tabTracksInfo = PageControl1->widget(3);
    auto* column = new QVBoxLayout(tabTracksInfo);
    column->setContentsMargins(2, 2, 2, 2);
    TrackInfoGrid = new TrackList(tabTracksInfo);
    column->addWidget(TrackInfoGrid, 1);
    auto* voices = new QHBoxLayout;
    auto* caption = new QLabel("Voices:", tabTracksInfo);
    prMaxPolyphony = new QProgressBar(tabTracksInfo);
    prMaxPolyphony->setObjectName("prMaxPolyphony");
    // A range of 0 to 0 would turn the bar into a busy indicator, so the maximum starts at 1.
    prMaxPolyphony->setRange(0, 1);
    prMaxPolyphony->setValue(0);
    prMaxPolyphony->setFormat("0");
    prMaxPolyphony->setMaximumWidth(240);
    laVoices = new QLabel("0", tabTracksInfo);
    laVoices->setObjectName("laVoices");
    laVoices->setToolTip("Most voices playing at once");
    voices->addWidget(caption);
    voices->addWidget(prMaxPolyphony);
    voices->addWidget(laVoices);
    voices->addStretch();
    column->addLayout(voices);
    column->addWidget(BuildSynthPageControl(tabTracksInfo), 1);
    PageControl1->setCurrentWidget(tabTracksInfo);
    ConnectTrackGrid();
    return PageControl1;
}

void TMainForm::ConnectTrackGrid() {
    TrackList& grid = *TrackInfoGrid;
    // These callbacks look at the state each time the grid asks, so nothing has to be pushed to it
    // when loading or playing starts or ends.
    grid.Look.FileLoading = [this] { return Doc.FileLoading; };
    grid.Look.Terminating = [this] { return Ws.Program.Terminating; };
    grid.Look.ShowActivity = [this] { return RenderRunning(); };
    TrackTextSources& sources = grid.Model().Sources;
    sources.VstBuses = &Doc.MidiChnlToVSTBus;
    // A track on a plug-in instrument shows the plug-in's name and its current program's.
    sources.VstiName = [](int track) { return GetVSTiName(Track(track).VSTInstrument); };
    // Uses the instrument pointer untested, so it may be asked only for a track that has a
    // plug-in.
    sources.VstiProgramName = [](int track) {
        return Track(track).VSTInstrument->GetProgramName();
    };
    connect(&grid, &TrackList::trackSelected, this,
            [this](int track, Qt::KeyboardModifiers modifiers) {
                TrackInfoGridSelectCell(track, modifiers);
            });
    connect(&Ws.Transport, &SongTransport::levelsPlayed, this,
            [this](engine::BlockLevels levels) { ShowTrack_Activity(levels.Voices); });
    // The number is tested before the track is looked up, and a track with neither a channel nor
    // audio data gets no buttons.
    Hooks().Views.CreateTrackButtons = [this](int track) {
        if (track >= 1 && track <= Song().NumTracks &&
            (Track(track).MidiChnl >= 0 || Track(track).AudioData))
            TrackInfoGrid->CreateTrackButtons(track);
    };
}

void TMainForm::TrackInfoGridSelectCell(int track, Qt::KeyboardModifiers modifiers) {
    try {
        TrackInfoRec& ti = Track(track);
        // With Shift or Ctrl held the click does not flag a channel in the meters; the rest of the
        // handler runs either way.
        const bool plain = !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier));
        if (plain)
            if (TfVUMeters* meters = Windows.Get<TfVUMeters>()) meters->FlagChnl(ti.DefMidiChnl);
        // The floating on-screen keyboard names the track it plays.
        if (auto* keys = Windows.Get<TSKeyboardForm>();
            keys && keys->isVisible() && !keys->parentWidget())
            keys->setWindowTitle(QString::asprintf("Track %d: %s", track,
                                                   GMProgramNames()[ti.DefPreset & 127].c_str()));
        // The empty text matters as well: it clears the warning left by a track selected before.
        StatusPanel0->setText(ti.NumNotes == 0 ? "** No notes in track! **" : "");
        ShowInEventList(*this, track);
        // A plug-in track has no SoundFont preset to show, so the shared selection is emptied and
        // the program list below is not touched.
        if (ti.VSTInstrument) {
            EnableButtons1(track, false);
            Selection().SelectedPreset = nullptr;
            return;
        }
        RPresetData* preset = nullptr;
        if (!ti.Progs.empty()) {
            // An index past the end falls back to the first program before it is used.
            if (ti.currProg >= ti.Progs.size()) ti.currProg = 0;
            // A reference into the song, so a preset found here stays with the program and is not
            // searched for at the next selection.
            TProgsRec& p = ti.Progs[ti.currProg];
            if (p.Sf2 && !p.PPreset)
                Assignment.Find_Preset(track, p.Sf2, p.ArrPreset, p.ArrBank, true, ti.IgnoreBanks,
                                       p.PPreset, false);
            preset = p.PPreset;
        }
        // Selecting a track with the same preset leaves the pages alone. With a new one the old
        // instrument no longer applies, so the Instruments page gives way to the preset page. A
        // track without programs keeps the earlier selection.
        if (preset != Selection().SelectedPreset && !ti.Progs.empty()) {
            Selection().SelectedPreset = preset;
            Selection().SelectedInstrument = nullptr;
            QTabWidget* synthPages = SynthPageControlOf(*this);
            if (synthPages && synthPages->currentIndex() == kInstrumentsPage)
                synthPages->setCurrentIndex(kPresetDataPage);
        }
        EnableButtons1(track, false);
    } catch (const std::exception& e) {
        // The selection itself stands; what follows it is left for the next selection.
        ods("TrackInfoGridSelectCell: %s", e.what());
    }
}

void TMainForm::CreateTracksInfoGrid(bool selectTrack) {
    (void)selectTrack; // the piano roll's edited track follows once the roll exists
    // The event list is refreshed only for a song with tracks, but the grid is rebuilt for an
    // empty song too.
    if (Song().NumTracks > 0) RefreshEventListTracks(*this);
    TrackInfoGrid->Rebuild();
}

void TMainForm::SetTracksInfoGridRow(int track) {
    // With 8 tracks, 9 is ignored while 0 or a negative number selects track 1.
    if (track > Song().NumTracks) return;
    if (track < 1) track = 1;
    TrackInfoGrid->SetCurrentGridRow(Track(track).GridRow);
    TrackInfoRec& ti = Track(track);
    if (ti.currProg >= ti.Progs.size()) ti.currProg = 0;
    // With no programs there is nothing to index, and the selected preset stays as it was.
    if (!ti.Progs.empty()) Selection().SelectedPreset = ti.Progs[ti.currProg].PPreset;
}

bool TMainForm::TrackHasSoundFont() {
    const int track = GetFocusedTrack();
    if (track < 1 || track > Song().NumTracks) return false;
    const TrackInfoRec& ti = Track(track);
    // Decided from the kind of track alone; whether a bank is really loaded is not looked at.
    return !ti.AudioData && ti.MidiOutPort == 0 && ti.MidiChnl >= 0;
}

void TMainForm::ShowTrack_Activity(int voices) {
    // Levels that arrive when no render is running are dropped.
    if (!RenderRunning()) return;
    TakeTrackActivity();
    TrackInfoGrid->RefreshActivity();
    // The last shown value goes back in, so the display moves on from where it stood at the
    // previous call.
    PolyphonySlide = SlidePolyphony(PolyphonySlide, voices);
    // Relaxed order is enough, as the number is only displayed and no other data is read on the
    // strength of it.
    const int peak = engine::RunState().VoicePeak.load(std::memory_order_relaxed);
    prMaxPolyphony->setMaximum(std::max(peak, 1));
    // The bar is held within its range while the text shows the full figure: with a peak of 12 and
    // a slide value of 15 the bar stands at 12 and reads 15.
    prMaxPolyphony->setValue(std::min(PolyphonySlide, std::max(peak, 1)));
    prMaxPolyphony->setFormat(ThousandsText(PolyphonySlide));
    laVoices->setText(ThousandsText(peak));
}

} // namespace tv
