/*
 * Builds the level meters, the reverb dialog and the player piano from factories registered with
 * the main window, and joins them to it and to each other by hooks. During a play the transport's
 * signals drive LevelRouting: the start clears old state and starts a timer, level reports merge
 * into one queue entry, and each tick shows the held keys and hands that entry to the meters. The
 * hooks and menu commands look the windows up when they run and do nothing for one that is
 * missing.
 */
#include "app/windows/player_windows.h"

#include "app/hosts/app_section_host.h"
#include "app/main_window.h"
#include "app/startup/start_deferred.h"
#include "app/synth_rack/synth_page_forms.h"
#include "app/synth_rack/synth_pages.h"
#include "engine/render/keys_held.h"
#include "engine/ui/equalizer_form.h"
#include "engine/ui/reverb_form.h"
#include "options/ui/setup_form.h"
#include "player/ui/player_piano_form.h"
#include "player/ui/track_list.h"

#include <algorithm>

#include <QAction>
#include <QMenu>
#include <QPushButton>

namespace tv {
namespace {

TfVUMeters* Meters(TMainForm& main) {
    return main.Windows.Get<TfVUMeters>();
}

void ShowEqualizer(TMainForm& main, int midiChnl) {
    auto* form = main.Windows.Get<engine::TEqualizerForm>();
    if (!form) return;
    form->SetMyEqualizer(midiChnl);
    form->show();
    form->raise();
}

// The meters live in the "VU Meters" page; closing them while they float docks them back.
void DockMeters(TMainForm& main, TfVUMeters& meters) {
    // Without the page the meters get neither the docking hooks nor an entry among the rack's page
    // forms.
    QWidget* page = SynthPage(main, kVuMetersPage);
    if (!page) return;
    // The page's tab stays hidden while the meters float, since the page has nothing to show then.
    meters.hooks.Undocked = [page] { SetPageTabVisible(page, false); };
    meters.hooks.DockBack = [page, &meters] {
        DockIntoPage(page, &meters);
        return true;
    };
    DockIntoPage(page, &meters);
    RegisterSynthPageForm(main, kVuMetersPage,
                          {&meters, [&main, &meters] { meters.Showontop(-1, -1, &main); },
                           [&meters] { return meters.UsedWidth(); }});
}

TfVUMeters* MakeMeters(TMainForm& main) {
    auto* meters = new TfVUMeters(&main);
    // Docking comes first and sets its own two hooks; the lines below add the others to the same
    // hooks object.
    DockMeters(main, *meters);
    VUMetersHooks& hooks = meters->hooks;
    hooks.ShowEqualizer = [&main](int c) { ShowEqualizer(main, c); };
    hooks.ShowReverb = [&main](int c) { ShowReverbDialog(main, c); };
    hooks.SelectTrack = [&main](int track) {
        // The grid selects by row, so the track number is turned into its row first.
        main.TrackInfoGrid->SetCurrentGridRow(main.GetRowForTrack(track));
    };
    // The equalizer window shows its output's state in the meters.
    if (auto* eq = main.Windows.Get<engine::TEqualizerForm>())
        eq->hooks.EqStateChanged = [&main](int c, bool on) {
            // The meters are looked up at each change, so the equalizer's hook holds no pointer to
            // them that could go stale.
            if (TfVUMeters* m = Meters(main)) m->SetEQState(c, on);
        };
    // The channel captions follow the options' channel numbering.
    if (auto* setup = main.Windows.Get<TSetupForm1>()) {
        // The handler already installed is copied and called first, so taking over the hook does
        // not cut off whoever set it before.
        auto others = setup->hooks.OptionsChanged;
        setup->hooks.OptionsChanged = [others, meters] {
            if (others) others();
            meters->ChangeChnlNumbers();
        };
    }
    // With the meters as the context object, Qt drops this connection when they are destroyed, so
    // the captured pointer is not used after that.
    QObject::connect(main.TrackInfoGrid, &TrackList::rebuilt, meters, [&main, meters] {
        meters->RebuildFromTracks();
        meters->UpdateCaption(main.Doc.ArrFileName, main.Doc.MidiFileName, main.Doc.HasArrangement);
    });
    return meters;
}

engine::TFmReverb* MakeReverbDialog(TMainForm& main) {
    auto* form = new engine::TFmReverb(main.SectionHostOfApp->Effects, &main);
    engine::ReverbFormHooks& hooks = form->hooks;
    hooks.ArrHasChanged = [&main] { main.ArrHasChanged(true); };
    hooks.RenderPlaying = [&main] { return main.RenderRunning(); };
    hooks.ReverbStateChanged = [&main](int c, bool on) {
        if (TfVUMeters* m = Meters(main)) m->SetReverbState(c, on);
    };
    return form;
}

TSKeyboardForm* MakePlayerPiano(TMainForm& main) {
    auto* piano = new TSKeyboardForm(&main);
    PlayerPianoHooks& hooks = piano->hooks;
    hooks.Play = [&main] { main.btnPlayClick(main.btnPlayToLine); };
    // The keys light in the tracks' colours of the grid and the piano roll.
    hooks.TrackColor = [&main](int track) {
        // Red sits in the lowest byte, then green, then blue: 0x00FF8040 gives red 64, green 128
        // and blue 255. Reading it in the usual RGB order would swap red and blue.
        const uint32_t c = main.TrackInfoGrid->Colors.Color(track);
        return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    };
    hooks.FileLoading = [&main] { return main.Doc.FileLoading; };
    hooks.RepaintGrid = [&main] { main.TrackInfoGrid->viewport()->update(); };
    QObject::connect(main.TrackInfoGrid, &TrackList::rebuilt, piano,
                     [piano] { piano->CreateTrackList(); });
    return piano;
}

// "Show Player Piano": hidden when it shows, else shown with every key up.
void btnPlayerPianoClick(TMainForm& main) {
    auto* piano = main.Windows.Get<TSKeyboardForm>();
    if (!piano) return;
    if (piano->isVisible()) {
        piano->hide();
        return;
    }
    // ShowKeys skips a hidden piano, so keys lit when it was hidden could still be lit; they are
    // released before it shows again.
    piano->AllKeysUp();
    piano->show();
    piano->raise();
}

} // namespace

// Made as a child of the main window, which therefore frees it. The transport's signals are
// connected here, but the frame timer runs only between playStarted and playEnded.
LevelRouting::LevelRouting(TMainForm& main) : QObject(&main), main_(main) {
    frames_.setInterval(kFrameMs);
    connect(&frames_, &QTimer::timeout, this, [this] { ShowFrame(); });
    SongTransport& t = main.Ws.Transport;
    connect(&t, &SongTransport::playStarted, this, [this] {
        // Levels, maxima and keys of the previous play are cleared before the timer starts, so the
        // first frame does not show them.
        LevelQueue.clear();
        KeysUp();
        if (TfVUMeters* m = Meters(main_)) {
            m->ResetLevels();
            m->NullMax();
        }
        frames_.start();
    });
    connect(&t, &SongTransport::levelsPlayed, this, [this](engine::BlockLevels levels) {
        // A report that arrives when no render runs any more is dropped, so it cannot leave a
        // level in the queue.
        if (!main_.RenderRunning()) return;
        const TVolLevel level{float(levels.PeakLeft), float(levels.PeakRight)};
        if (LevelQueue.empty()) {
            LevelQueue.push_back(level);
        } else {
            // The queue keeps one entry per frame, and each side takes its own maximum: reports of
            // 0.2/0.5 and 0.4/0.3 within one frame show as 0.4/0.5. A short peak between two
            // frames is not lost this way.
            LevelQueue.front().Vol_L = std::max(LevelQueue.front().Vol_L, level.Vol_L);
            LevelQueue.front().Vol_R = std::max(LevelQueue.front().Vol_R, level.Vol_R);
        }
    });
    connect(&t, &SongTransport::seekDone, this, [this] {
        // A level from before the jump must not appear after it. The timer keeps running and the
        // maxima are not reset here, unlike at a play start.
        LevelQueue.clear();
        if (TfVUMeters* m = Meters(main_)) m->ResetLevels();
    });
    connect(&t, &SongTransport::playEnded, this, [this] {
        // The timer stops first, so that no later frame draws over what ShowMaxLevels leaves in
        // the meters.
        frames_.stop();
        LevelQueue.clear();
        KeysUp();
        if (TfVUMeters* m = Meters(main_)) m->ShowMaxLevels();
    });
}

void LevelRouting::ShowKeys() {
    // While the speakers are followed the follow thread lights the keys as they are heard.
    if (main_.Ws.Follow.IsRunning()) return;
    auto* piano = main_.Windows.Get<TSKeyboardForm>();
    if (!piano || !piano->isVisible()) return;
    std::array<uint8_t, PlayerPianoKeys::kKeys> held{};
    const engine::KeysHeldArray& keys = engine::KeysHeld();
    // The held states are atomics, read one by one without ordering, so the copy need not be of a
    // single moment. That is enough for a display that is drawn again at the next frame.
    for (size_t k = 0; k < held.size(); ++k)
        held[k] = keys[k].load(std::memory_order_relaxed);
    piano->Keys.Show(held);
    piano->KeysRefresh(false);
}

void LevelRouting::KeysUp() {
    if (auto* piano = main_.Windows.Get<TSKeyboardForm>()) piano->AllKeysUp();
}

void LevelRouting::ShowFrame() {
    // The keys come before the check for the meters, so the piano follows the play even when there
    // are no meters.
    ShowKeys();
    TfVUMeters* m = Meters(main_);
    if (!m) return;
    // Without a report since the last frame the meters fall towards silence.
    if (LevelQueue.empty()) LevelQueue.push_back({});
    m->AddChnlVolLevels();
    m->ShowVolLevels(LevelQueue);
    // Emptying the queue starts a new maximum for the next frame; without it the loudest level so
    // far would stay on show.
    LevelQueue.clear();
}

void ShowReverbDialog(TMainForm& main, int midiChnl) {
    auto* form = main.Windows.Get<engine::TFmReverb>();
    if (!form) return;
    // The meters mark the output that the dialog is about to edit; the dialog opens without them
    // too.
    if (TfVUMeters* m = Meters(main)) m->FlagChnl(midiChnl);
    form->SetReveerbdata(midiChnl);
    form->show();
    form->raise();
}

std::optional<ToolWindowPlace> VuMetersPlace(TMainForm& main) {
    TfVUMeters* m = Meters(main);
    if (!m) return std::nullopt;
    ToolWindowPlace place;
    place.Docked = !m->isWindow();
    // A docked widget's x and y are relative to its page and useless as a screen position, so the
    // stored last floating place is given instead.
    place.Left = m->isWindow() ? m->x() : m->lastX;
    place.Top = m->isWindow() ? m->y() : m->lastY;
    return place;
}

void InstallPlayerWindows(TMainForm& main) {
    main.Windows.Register<engine::TFmReverb>(
        "TFmReverb", [](Workspace&, TMainForm& m) { return MakeReverbDialog(m); });
    main.Windows.Register<TfVUMeters>("TfVUMeters",
                                      [](Workspace&, TMainForm& m) { return MakeMeters(m); });
    main.Windows.Register<TSKeyboardForm>(
        "TSKeyboardForm", [](Workspace&, TMainForm& m) { return MakePlayerPiano(m); });
    // Not a leak: the constructor makes the main window its parent.
    new LevelRouting(main);

    // Floated at start where it was left.
    DeferredStartHost& start = DeferredStartHooks();
    // The hook set before is kept, both to pass other windows on to it and to put it back when the
    // main window goes.
    const auto previous = start.FloatWindow;
    start.FloatWindow = [&main, previous](ToolWindow w, int x, int y) {
        TfVUMeters* m = Meters(main);
        // Only the VU meters are handled here; a request for another window, or one made while
        // there are no meters, goes on to the earlier hook.
        if (w != ToolWindow::VuMeters || !m) return previous(w, x, y);
        m->Showontop(x, y, &main);
        m->show();
    };
    // The installed hook refers to the main window, so it must not outlive it.
    QObject::connect(&main, &QObject::destroyed,
                     [previous] { DeferredStartHooks().FloatWindow = previous; });

    QMenu* play = main.MenuOf("&Play");
    QAction* reverb = play->addAction("Reveerb...");
    reverb->setObjectName("MainReverb1");
    QObject::connect(reverb, &QAction::triggered, &main, [&main] { ShowReverbDialog(main, -1); });

    QMenu* view = main.MenuOf("&View");
    QAction* meters = view->addAction("VU meters");
    meters->setObjectName("VuMeters1");
    QObject::connect(meters, &QAction::triggered, &main, [&main] {
        TfVUMeters* m = Meters(main);
        if (!m) return;
        // Only docked meters are lifted out, so meters that already float keep their place and are
        // just raised.
        if (!m->isWindow()) m->Showontop(-1, -1, &main);
        m->show();
        m->raise();
    });
    QAction* piano = view->addAction("Show Player Piano");
    piano->setObjectName("ShowPlayerPiano1");
    QObject::connect(piano, &QAction::triggered, &main, [&main] { btnPlayerPianoClick(main); });
}

} // namespace tv
