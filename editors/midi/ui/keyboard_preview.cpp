/*
 * Plays single notes of a track through a live engine that sits in a slot owned elsewhere and
 * reached through a hook. Starting fills an empty slot and waits, with events still processed,
 * until the engine plays; notes and key releases then go to whatever engine the slot holds. The
 * slot is looked up again on each call, as no engine pointer is kept here.
 */
#include "editors/midi/ui/keyboard_preview.h"

#include "core/song.h"
#include "engine/live/render_live.h"
#include "platform/ui_host.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace tv {

KeyboardPreview::KeyboardPreview() {
    hooks.CreateLive = [] {
        return engine::TRenderLive::Create(engine::PlayModes::PlayKeyboardTrack);
    };
}

engine::TRenderLive* KeyboardPreview::Live() const {
    std::unique_ptr<engine::TRenderLive>* slot = hooks.LiveSlot ? hooks.LiveSlot() : nullptr;
    return slot ? slot->get() : nullptr;
}

bool KeyboardPreview::Running() const {
    const engine::TRenderLive* live = Live();
    return live && live->Playing();
}

bool KeyboardPreview::Start() {
    std::unique_ptr<engine::TRenderLive>* slot = hooks.LiveSlot ? hooks.LiveSlot() : nullptr;
    if (!slot) return false;
    if (!*slot) *slot = hooks.CreateLive();
    QElapsedTimer waited;
    waited.start();
    // A refused start (a song render or an engine still ending) counts as not playing yet.
    while (!*slot || !(*slot)->Playing()) {
        // An engine whose output failed has said so and ended.
        if (*slot && (*slot)->Ended()) return false;
        // The limit also ends the wait when CreateLive returned no engine.
        if (waited.elapsed() >= hooks.StartLimitMs) {
            MessageDlg("Could not start the keyboard preview", DlgType::Error, mbOK);
            return false;
        }
        // Events handled here may change the slot, so the loop tests *slot anew in each round.
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    return Running();
}

void KeyboardPreview::PlayNote(int track, int note, int vel) {
    engine::TRenderLive* live = Live();
    // Track numbers start at 1.
    if (!live || track < 1 || track > Song().NumMidiTracks) return;
    TrackInfoRec& ti = Song().TrackInfo[size_t(track)];
    if (ti.Progs.empty()) return;
    engine::TCreateWaveEx sound;
    // A program index past the end falls back to the last one: with 3 programs, currProg 7 uses
    // index 2.
    sound.Preset = ti.Progs[std::min<size_t>(ti.currProg, ti.Progs.size() - 1)].PPreset;
    sound.Layer = 0;
    sound.Split = 0;
    sound.UseGlobal = true;
    live->PlayOneNote(sound, ti.MidiChnl, track, vel, note);
}

void KeyboardPreview::AllKeysOff() {
    if (engine::TRenderLive* live = Live(); live && !live->Ended()) live->AllLiveKeysOff(-1);
}

} // namespace tv
