// The live engine's MIDI input: opening and closing the two input slots, the input handler
// that turns messages into queued events, bank and program commands and recorded events, and
// the engine thread's side of the bank and program commands.
#include "engine/live/render_live.h"

#include "banks/sf2_model.h"
#include "core/core_hooks.h"
#include "core/layer_tracks.h"
#include "core/song.h"
#include "platform/log.h"
#include "platform/midi_in.h"

#include <algorithm>

namespace tv::engine {

namespace {

template <class Each> void ForTracksOn(int chnl, Each each) {
    SongGlobals& song = Song();
    for (int t = 1; t <= std::min(song.NumTracks, 255); ++t)
        if (song.TrackInfo[size_t(t)].MidiChnl == chnl) each(t, song.TrackInfo[size_t(t)]);
}

} // namespace

// False when the port could not be opened (its box was shown).
bool TRenderLive::OpenPort(int device) {
    const int slot = device == settings_.MidiInputPort0 ? 0 : 1;
    midiIns_[size_t(slot)].reset();
    const std::string port = std::to_string(device);
    MidiInOpened opened;
    try {
        auto handler = [this, slot](uint32_t msg, uint32_t ms) { MidiInProc(slot, msg, ms); };
        const LiveHooks& hooks = LiveEngineHooks();
        opened = hooks.OpenMidiIn ? hooks.OpenMidiIn(device, handler)
                                  : OpenSystemMidiIn(device, handler);
    } catch (const std::exception& e) {
        Host().ShowError("There was i serious error when trying to open the input port #" + port +
                         "\nYou may need to restart you computer to recover from it");
        ods("midiInOpen exception!! %s", e.what());
        return false;
    }
    if (!opened.Port) {
        if (opened.Result == miAllocated) {
            ods("midiInOpen error: device already allocated");
            Host().ShowError("midiInOpen error: device already allocated");
        } else {
            ods("midiInOpen error: %d", opened.Result);
            Host().ShowError("midiInOpen failed. Port=" + port +
                             " Error=" + std::to_string(opened.Result));
        }
        return false;
    }
    // Installed before the start, as the first message may come at once.
    midiIns_[size_t(slot)] = std::move(opened.Port);
    if (const int started = midiIns_[size_t(slot)]->Start(); started != miOk) {
        ods("Could NOT start MidiIn port: midiInStart error: %d", started);
        midiIns_[size_t(slot)].reset();
    }
    // A port that opened but could not start is closed; the engine runs without it.
    ods(midiIns_[size_t(slot)] ? "MidiIn port open!" : "Could NOT open MidiIn port!");
    return true;
}

void TRenderLive::CloseMidiInPort(int slot) {
    std::unique_ptr<MidiInPort>& port = midiIns_[size_t(slot & 1)];
    if (!port) return;
    port->Stop();
    port.reset();
}

void TRenderLive::MidiInProc(int slot, uint32_t msg, uint32_t timeMs) {
    if (!Playing()) return;
    const uint8_t status = uint8_t(msg);
    const uint8_t data1 = uint8_t(msg >> 8) & 0x7F;
    uint8_t data2 = uint8_t(msg >> 16) & 0x7F;
    const int kind = status & 0xF0;
    const int portChnl = status & 0x0F;
    const int offset = slot == 1 ? 16 : 0;
    const bool input = PlayMode() == PlayModes::LiveMidiInput;
    int chnl = portChnl + offset;
    if (kind == 0x80 || kind == 0x90) chnl = (input ? portChnl : currMidiChnl_.load()) + offset;
    if (chnl < 0 || chnl > 31) chnl = 0;

    TMidiEvent e;
    e.Chnl = uint8_t(chnl);
    e.Note = data1;
    e.Vel = data2;
    e.xClockTime = timeMs;
    uint8_t recorded = uint8_t(kind);
    switch (kind) {
    case 0x80:
    case 0x90:
        e.Ctrl = kind == 0x90 && data2 > 0 ? kLiveNoteOn : kLiveNoteOff;
        if (e.Ctrl == kLiveNoteOff) e.Vel = data2 = 0;
        recorded = e.Ctrl;
        Queue(e);
        break;
    case 0xA0:
        // Key pressure reaches the voices on the engine thread.
        e.Ctrl = kLiveKeyPressure;
        Queue(e);
        break;
    case 0xB0:
        if ((data1 == 0 && settings_.DefBankCC == 0) || (data1 == 32 && settings_.DefBankCC == 1)) {
            if (data2 < 128 && IsDrumChannel(chnl)) data2 = uint8_t(data2 + 128);
            liveBank_[size_t(chnl)] = data2;
            e.Vel = data2;
        }
        e.Ctrl = kLiveController;
        Queue(e);
        break;
    case 0xC0:
        if (!input) return;
        e.Ctrl = kLiveProgram;
        data2 = liveBank_[size_t(chnl)].load();
        Queue(e);
        break;
    case 0xE0:
        e.Ctrl = kLivePitchWheel;
        Queue(e);
        break;
    default:
        return; // channel pressure, system messages and running-status bytes
    }
    if (!recordMidi_) return;
    TMidiEvent r;
    r.Chnl = uint8_t(portChnl);
    r.Ctrl = recorded;
    r.Note = data1;
    r.Vel = data2;
    r.xClockTime = timeMs;
    recording_->Add(r);
}

// A bank select taken from the queue: every MIDI track on the channel gets the bank as its
// default bank and as the default and arrangement bank of its first program entry.
void TRenderLive::BankSelected(int chnl, int bank) {
    SongGlobals& song = Song();
    ForTracksOn(chnl, [&](int t, TrackInfoRec& track) {
        if (t > song.NumMidiTracks) return;
        track.DefBank = uint8_t(bank);
        if (!track.Progs.empty()) track.Progs[0].DefBank = track.Progs[0].ArrBank = uint8_t(bank);
    });
}

void TRenderLive::ProgramChange(int chnl, int program) {
    bool locked = false;
    ForTracksOn(chnl, [&](int, TrackInfoRec& track) { locked = locked || track.LockPresetLive; });
    if (locked) return;
    const int bank = liveBank_[size_t(chnl)].load();
    const RPresetData* now = presets_[size_t(chnl)].load();
    if (!now || now->Preset != program || now->Bank != bank) {
        RPresetData* preset = MidiIn_FindPreset(chnl, program, bank);
        presets_[size_t(chnl)] = preset;
        ctx_.ChannelPreset[size_t(chnl)] = preset;
    }
    ForTracksOn(chnl, [&](int t, TrackInfoRec& track) {
        track.HasProgChange = true;
        // The main window shows the track's preset.
        Host().ProgramChanged(t, program);
    });
}

RPresetData* TRenderLive::MidiIn_FindPreset(int chnl, int program, int bank) {
    SongGlobals& song = Song();
    int first = 0;
    ForTracksOn(chnl, [&](int t, TrackInfoRec&) { first = first ? first : t; });
    if (first == 0) return nullptr;
    TrackInfoRec& track = song.TrackInfo[size_t(first)];
    const bool drum = IsDrumChannel(chnl);
    if (drum)
        bank = 128;
    else if (track.IgnoreBanks)
        bank = 0;
    track.DefPreset = uint8_t(program);
    track.currProg = 0;
    if (track.Progs.empty()) track.Progs.emplace_back();
    TProgsRec& prog = track.Progs[0];
    SoundHooks& sounds = Hooks().Sounds;
    if (!prog.Sf2) prog.Sf2 = sounds.DefSf2();
    RPresetData* preset = nullptr;
    TSf2Riff* sf2 = prog.Sf2;
    sounds.Find_Preset(first, sf2, program, bank, false, false, preset, true);
    if (!preset) {
        prog.Sf2 = sf2 = sounds.DefSf2();
        sounds.Find_Preset(first, sf2, 0, drum ? 128 : 0, false, false, preset, true);
    }
    if (preset) {
        prog.Sf2 = sf2;
        prog.DefPreset = preset->Preset;
        prog.DefBank = preset->Bank;
        prog.PPreset = preset;
    }
    return preset;
}

// The sound of a MIDI-input note: the channel's preset; else the track's current program
// entry's preset, looked up in its bank when not loaded; else bank 0 preset 0 of that bank,
// then of the default bank. The result becomes the channel's preset.
RPresetData* TRenderLive::InputPreset(int chnl, int track) {
    if (RPresetData* now = ctx_.ChannelPreset[size_t(chnl)]) return now;
    SongGlobals& song = Song();
    if (track < 1 || track > 255 || song.TrackInfo[size_t(track)].Progs.empty()) return nullptr;
    TrackInfoRec& t = song.TrackInfo[size_t(track)];
    const TProgsRec& prog = t.Progs[t.currProg < t.Progs.size() ? t.currProg : 0];
    SoundHooks& sounds = Hooks().Sounds;
    RPresetData* preset = prog.PPreset;
    TSf2Riff* sf2 = prog.Sf2 ? prog.Sf2 : sounds.DefSf2();
    if (!preset)
        sounds.Find_Preset(track, sf2, prog.ArrPreset, prog.ArrBank, false, false, preset, true);
    if (!preset) {
        TSf2Riff* def = sounds.DefSf2();
        sounds.Find_Preset(track, sf2, 0, 0, false, false, preset, true);
        if (!preset && sf2 != def) sounds.Find_Preset(track, def, 0, 0, false, false, preset, true);
    }
    if (preset && preset->Layers.empty()) preset = nullptr;
    ctx_.ChannelPreset[size_t(chnl)] = preset;
    presets_[size_t(chnl)] = preset;
    return preset;
}

} // namespace tv::engine
