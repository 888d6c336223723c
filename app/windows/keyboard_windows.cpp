/*
 * Connects the on-screen keyboard to the live engine held in the main window's workspace. The host
 * forwards notes to that engine and reads the focused track from the main window and the track's
 * channel from the song. The window registry makes the keyboard through MakeKeyboard, and the
 * global hooks and the menu item reach it through the same entry. Other code can replace or end
 * the engine at any time, so the host looks it up afresh on each call and never keeps a pointer to
 * it.
 */
#include "app/windows/keyboard_windows.h"

#include "app/main_window.h"
#include "app/windows/auxiliary_commands.h"
#include "core/common.h"
#include "core/song.h"
#include "editors/soundfont/keyboard/keyboard_form.h"
#include "engine/live/render_live.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QThread>

#include <algorithm>

namespace tv {
namespace {

// The keyboard's host on the main window's live engine; it lives as long as the keyboard.
class AppKeyboardHost : public QObject, public KeyboardHost {
public:
    explicit AppKeyboardHost(TMainForm& main) : main_(main) {}

    bool SongRenderRunning() override { return main_.RenderRunning(); }
    bool LiveExists() override { return main_.Ws.Live && !main_.Ws.Live->Ended(); }
    // An engine that has ended is dropped first, as it would otherwise block the creation of a new
    // one; a running engine is reused whatever its start mode. The result is false when none could
    // be created, when it ended while starting, or when it did not play within a second.
    bool StartLive() override {
        auto& live = main_.Ws.Live;
        if (live && live->Ended()) live.reset();
        if (!live) live = engine::TRenderLive::Create(engine::PlayModes::PlayKeyboard);
        if (!live) return false;
        // The engine ignores notes queued before it plays.
        QElapsedTimer waited;
        waited.start();
        // Pending events are handled during the wait, so the window stays responsive and queued
        // work on this thread can still run.
        while (!live->Playing() && !live->Ended() && waited.elapsed() < 1000) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
        return live->Playing();
    }
    bool LivePlaysTrackSound() override {
        return LiveExists() && main_.Ws.Live->StartMode() == engine::PlayModes::PlayKeyboardTrack;
    }
    void PlayOneNote(const engine::TCreateWaveEx& sound, int midiChnl, int track, int velocity,
                     int note) override {
        if (LiveExists()) main_.Ws.Live->PlayOneNote(sound, midiChnl, track, velocity, note);
    }
    void KeyOff(int note) override {
        if (LiveExists()) main_.Ws.Live->KeyOff(note);
    }
    bool IsNotePlaying(int note) override {
        return LiveExists() && main_.Ws.Live->IsNotePlaying(note);
    }
    // An engine started for live MIDI input is left running. Any other is asked to stop and gets
    // up to ten waits of 100 ms, about one second. The pointer is released only once the engine
    // reports its end; a slower one stays in the workspace, and StartLive clears it later.
    void StopLive() override {
        auto& live = main_.Ws.Live;
        if (!live || live->StartMode() == engine::PlayModes::LiveMidiInput) return;
        live->Stop();
        for (int i = 0; i < 10 && !live->Ended(); ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(100);
        }
        if (live->Ended()) live.reset();
    }
    // Tracks count from 1, so 0 stands for no usable track, including a focus beyond the song's
    // last track.
    int FocusedTrack() override {
        const int track = main_.GetFocusedTrack();
        return track >= 1 && track <= Song().NumTracks ? track : 0;
    }
    int TrackChannel(int track) override {
        if (track < 1 || track > Song().NumTracks) return 0;
        // A negative channel becomes 0, so the keyboard gets no negative value: -1 gives 0, 9
        // stays 9.
        return std::max<int>(Song().TrackInfo[size_t(track)].MidiChnl, 0);
    }
    void ShowStatus(const std::string& text) override {
        if (main_.StatusPanel0) main_.StatusPanel0->setText(QString::fromStdString(text));
    }
    std::string IniFileName() override { return Common().IniFileName; }

private:
    TMainForm& main_;
};

TKeyboardForm* MakeKeyboard(TMainForm& main) {
    // The form's constructor needs the host, so the host is made first without an owner and handed
    // over afterwards. Qt deletes children after the form's own destructor body has run, so the
    // host outlives that code.
    KeyboardHost* host = NewKeyboardHost(main, nullptr);
    auto* keys = new TKeyboardForm(*host, nullptr);
    dynamic_cast<QObject*>(host)->setParent(keys); // the host goes with the keyboard
    // A floating keyboard has no parent: it goes with the main window.
    QObject::connect(&main, &QObject::destroyed, keys, [keys] {
        // A docked keyboard is deleted by its parent, and a second delete here would be an error.
        // With the keyboard as context, the connection also ends when the keyboard goes first.
        if (!keys->parent()) delete keys;
    });
    if (auto* item = main.findChild<QAction*>("ViewKeyboard")) {
        item->setEnabled(true); // the window exists now: its shortcut works before the menu opens
        // The check mark stands for the floating window only: a keyboard shown docked in a dialog
        // is not a top-level window and leaves the item unchecked.
        QObject::connect(keys, &TKeyboardForm::shown, item,
                         [item, keys] { item->setChecked(keys->isWindow()); });
        QObject::connect(keys, &TKeyboardForm::hidden, item, [item] { item->setChecked(false); });
    }
    return keys;
}

} // namespace

KeyboardHost* NewKeyboardHost(TMainForm& main, QObject* owner) {
    auto* host = new AppKeyboardHost(main);
    host->setParent(owner);
    return host;
}

void InstallKeyboardWindows(TMainForm& main) {
    main.Windows.Register<TKeyboardForm>("TKeyboardForm",
                                         [](Workspace&, TMainForm& m) { return MakeKeyboard(m); });
    AuxiliaryWindowHooks& hooks = AuxiliaryWindows();
    // A keyboard window handed to the program before it started (a stand-in) keeps its hooks.
    if (hooks.KeyboardWindow) return;
    hooks.KeyboardWindow = [&main]() -> QWidget* { return main.Windows.Get<TKeyboardForm>(); };
    hooks.KeyboardPlays = [&main](std::function<RPresetData*()> preset) {
        if (auto* keys = main.Windows.Get<TKeyboardForm>()) keys->SetDockedSound(std::move(preset));
    };
    // The hooks are global and capture the main window, so they must not outlast it. KeyboardPlays
    // becomes an empty function instead of null, so it can still be called.
    QObject::connect(&main, &QObject::destroyed, [] {
        AuxiliaryWindows().KeyboardWindow = nullptr;
        AuxiliaryWindows().KeyboardPlays = [](auto) {};
    });
    if (QAction* item = main.findChild<QAction*>("ViewKeyboard")) {
        item->setCheckable(true);
        // The item's own toggle follows what the command did.
        QObject::connect(item, &QAction::triggered, &main, [&main, item] {
            // Qt flips a checkable item before it emits triggered, so the mark is set again from
            // the window's real state.
            auto* keys = main.Windows.Get<TKeyboardForm>();
            item->setChecked(keys && keys->isVisible() && keys->isWindow());
        });
    }
}

} // namespace tv
