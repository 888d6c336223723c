// The render's external outputs: the MIDI and serial ports of the tracks opened at the start
// with the start's SysEx, the send-out thread that plays those tracks, and the ports reset and
// closed at the end.
#include "core/song.h"
#include "engine/engine_host.h"
#include "engine/midi_out/external_ports.h"
#include "engine/midi_out/send_out_thread.h"
#include "engine/render/render.h"
#include "engine/run_state.h"
#include "platform/log.h"

#include <chrono>
#include <thread>

namespace tv::engine {

// Every track's port, each opened once. A MIDI port that does not open abandons the render; a
// serial port that does not open only leaves its track without a port for this render.
bool TRender::OpenExternalPorts() {
    SongGlobals& song = Song();
    for (int t = 1; t <= std::clamp(song.NumTracks, 0, 255); ++t) {
        TrackInfoRec& track = song.TrackInfo[size_t(t)];
        if (track.MidiOutPort == 0) continue;
        if (!ports_) ports_ = std::make_unique<TExternalPorts>(settings_, ExternalOutputs());
        const TExternalPorts::OpenResult result = ports_->OpenTrackPort(t);
        if (result == TExternalPorts::OpenResult::Ok) continue;
        portsCleared_.emplace_back(t, track.MidiOutPort);
        track.MidiOutPort = 0;
        if (result == TExternalPorts::OpenResult::MidiFailed) {
            ErrorMsg = "Could not open MIDI Port";
            if (PlayingFromList)
                Info(ErrorMsg);
            else
                Host().Synchronize([this] { Host().ShowError(ErrorMsg); });
            return false;
        }
        Host().Synchronize([] { Host().ShowError("Could not open Serial Port"); });
    }
    if (!ports_) return true;
    ctx_.Hooks.NotesOffMidiOut = [ports = ports_.get()](int t) { ports->NotesOffMidiOut(t); };
    ports_->SendSysExMidiOut(song.MidiIO->SysExData);
    portsRef_ = ports_.get();
    return true;
}

// The send-out thread, when a track with a channel (no plug-in, no audio) plays to a port.
void TRender::StartSendOut() {
    SongGlobals& song = Song();
    bool any = false;
    for (int t = 1; t <= std::clamp(song.NumTracks, 0, 255) && !any; ++t) {
        const TrackInfoRec& track = song.TrackInfo[size_t(t)];
        any =
            track.MidiChnl >= 0 && !track.VSTInstrument && !track.AudioData && ports_->PlaysOut(t);
    }
    if (!any) return;
    SendOutSong s;
    s.Events = MergedEvents;
    s.PPQN = song.MidiIO->PPQN;
    s.Tempo = song.CurrentTempo;
    s.PlayRangeStart = song.PlayRangeStart;
    s.LoopStart = PlayRangeStart0;
    s.PlayRangeStop = song.PlayRangeStop;
    s.Looping = ExecLoop;
    s.LoopForever = LoopForever;
    s.NumLoops = NumLoops;
    s.ContAfterLoop = settings_.ContAfterLoop;
    s.Factors = &tempoFactors_;
    s.Playing = [] { return !StopRequested(); };
    sendOut_ = std::make_unique<TSendOutThread>(std::move(s), *ports_);
    sendOutRef_ = sendOut_.get();
    if (song.PlayRangeStart > 0) sendOut_->Go_to(song.PlayRangeStart);
    // The speakers' delay: the ports wait for the sound card.
    if (settings_.Latency > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(settings_.Latency * 10));
}

// The end: the send-out thread is gone, every port is reset and closed, and the tracks whose
// port did not open get it back.
void TRender::CloseExternalPorts() {
    sendOutRef_ = nullptr;
    sendOut_.reset();
    portsRef_ = nullptr;
    ctx_.Hooks.NotesOffMidiOut = {};
    if (ports_) {
        ports_->ResetMidiOut(0);
        ports_.reset();
    }
    for (const auto& [t, port] : portsCleared_)
        Song().TrackInfo[size_t(t)].MidiOutPort = port;
    portsCleared_.clear();
}

} // namespace tv::engine
