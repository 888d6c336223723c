// A worker adopts a note: portamento source, the track's filter mix and interpolation, RPN tuning,
// the controllers' modulators and the voice gains; and the release of a note's render data.
#include "engine/render/play_notes.h"
#include "engine/voice/lookup_tables.h"
#include "engine/voice/modulators.h"
#include "engine/voice_settings.h"

#include "core/song.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tv::engine {

namespace {

bool ValidChannel(int chnl) {
    return chnl >= 0 && chnl < kNumChannels;
}

// The voice starts at the pitch of the note it glides from and reaches its own pitch linearly in
// step over fs x portamento time x |key distance| samples. The glide is kept as a ratio to the
// voice's own step (WPortamentoShift: the ratio's change per sample), so controller modulators
// that recompute the step from its base during the glide do not throw it back to its start.
void DoPortamento(const TrackDataRec& E, WNoteWaveRec& v, const RenderContext& ctx) {
    const int porta = E.E->PortaNote;
    const float time = ctx.Channels.CPortaTime[size_t(E.Chnl)];
    if (porta < 1 || !(time > 0)) return;
    const double s = v.WscaleTuning > 0 ? 1.0 / v.WscaleTuning : 1.0;
    const double semitones = (porta - v.WOriginKey) * s + v.WKeyShift;
    double d = semitones == 0 ? 1 : std::exp2(-100 * semitones / 1200);
    const VoiceModelSettings& settings = VoiceSettings();
    if (settings.TuningScale[size_t(porta)] != 0)
        v.WiCorrection += settings.TuningScale[size_t(porta)];
    if (v.WiCorrection != 0) d *= std::exp2(-v.WiCorrection / 1200.0);
    // The voice start tunes to A4 as well; the glide's start pitch follows it.
    if (settings.A4 != 440) d *= 440.0 / settings.A4;
    if (d <= 0) return;
    const double count =
        std::nearbyint(double(ctx.SamplesPerSec) * time * std::abs(porta - int(E.Note)));
    if (count <= 0) return;
    v.WPortamentoCount0 = uint32_t(count);
    const double f = d * v.WfSampleRate;
    if (f == 0 || v.WShiftFactor0 == 0) return;
    v.WPortamentoShift = float((v.WShiftFactor0 - 1 / f) / (count * v.WShiftFactor0));
}

} // namespace

void PlayNotesWorkers::AddNewNote(TrackDataRec* E) {
    if (!E || !E->E || !ValidChannel(E->Chnl)) return;
    if (zAllNotesPack) PackNotes();
    zAllNotes.push_back(E);

    ChannelState& cs = ctx_.Channels;
    const size_t ch = size_t(E->Chnl);
    ExtraEventRec& note = *E->E;
    if (cs.CPortamento[ch] && cs.LastNote[ch] != 0) {
        note.PortaNote = int8_t(cs.LastNote[ch]);
    } else if (cs.CPortaCtrl[ch] != 0) {
        note.PortaNote = int8_t(cs.CPortaCtrl[ch]);
        cs.CPortaCtrl[ch] = 0; // used once
    }
    cs.LastNote[ch] = E->Note;

    note.WKeyState = KEY_DOWN;
    const TrackInfoRec* track =
        E->Trck >= 1 && E->Trck <= 255 ? &Song().TrackInfo[E->Trck] : nullptr;
    note.WlpFilterMix = track ? track->LPFIlterAmount / 255.0f : 1.0f;
    note.WUseWlpFilterMix = note.WlpFilterMix > 0 && note.WlpFilterMix < 1;
    note.WPerfectPitch = track ? track->PerfectPitch : 0;

    // RPN tuning becomes part of the base step, so controller modulators that recompute the
    // step from it keep the channel's tuning.
    double tune = 1;
    if (cs.RpnFineTune[ch] != 0) tune *= std::exp2(cs.RpnFineTune[ch] / 1200.0);
    if (cs.RpnCoarseTune[ch] != 0) tune *= SemitoneRatio(cs.RpnCoarseTune[ch]);
    for (WNoteWaveRec* v : note.WTRz) {
        DoPortamento(*E, *v, ctx_);
        // A voice that glides does not decay; a source note without a glide (portamento off,
        // no time) leaves the envelope as the zone has it.
        if (v->WPortamentoCount0 > 0) v->WVolEnv.Sustain = 1;
        v->WShiftFactor0 = float(v->WShiftFactor0 * tune);
        v->WShiftFactorPW = v->WShiftFactor0;
        v->WcShiftFactor = uint32_t(std::lrint(double(v->WShiftFactorPW) * 32768));
        if (note.WlpFilterMix == 0) v->WlpFilter.defined = false;
    }
    UpdateCCModulators(note, int(ch), cs);
    for (WNoteWaveRec* v : note.WTRz)
        v->WcShiftFactor = uint32_t(std::lrint(double(v->WShiftFactorPW) * 32768));
    SetVoiceGains(E, nullptr);
}

void PlayNotesWorkers::DisposeEvent(TrackDataRec* E) {
    if (!E || !E->E) return;
    ExtraEventRec* note = E->E;
    int voices = 0;
    for (WNoteWaveRec* v : note->WTRz) {
        voices += v->WStereoLink ? 2 : 1;
        delete v;
    }
    ctx_.VoiceCount.fetch_sub(voices, std::memory_order_relaxed);
    delete note;
    E->E = nullptr;
    // The note leaves the list as well.
    auto it = std::find(zAllNotes.begin(), zAllNotes.end(), E);
    if (it != zAllNotes.end()) {
        *it = nullptr;
        zAllNotesPack = true;
    }
}

void PlayNotesWorkers::DisposeAllNotes() {
    for (TrackDataRec*& e : zAllNotes) {
        TrackDataRec* note = e;
        e = nullptr;
        if (note) DisposeEvent(note);
    }
    zAllNotes.clear();
    zAllNotesPack = false;
}

} // namespace tv::engine
