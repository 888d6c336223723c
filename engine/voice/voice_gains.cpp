// Left and right gain of a note's voices: the track's volume, its pan spread by key, the zone's
// pan and attenuation. Channel volume, expression, pressure and pan act later on the channel mix.
#include "engine/render/play_notes.h"

#include "core/song.h"

namespace tv::engine {

void PlayNotesWorkers::SetVoiceGains(TrackDataRec* E, WNoteWaveRec* v) {
    if (!E || !E->E) return;
    const TrackInfoRec* track =
        E->Trck >= 1 && E->Trck <= 255 ? &Song().TrackInfo[E->Trck] : nullptr;
    const float vol = track ? track->NewVol * 0.01f : 1.0f;
    float left = vol, right = vol;
    if (track && track->PanSpreadType > 0) {
        const float a = track->PanSpreadAmountLeft / 100.0f;
        const int n = E->Note;
        float f, g;
        if (n <= 64) {
            f = a * float(64 - n) / 64 + 1;
            g = 2 - f;
        } else {
            g = a * float(n - 64) / 64 + 1;
            f = 2 - g;
        }
        if (track->PanSpreadType == 1) {
            left = vol * g;
            right = vol * f;
        } else if (track->PanSpreadType == 2) {
            left = vol * f;
            right = vol * g;
        }
    }
    auto apply = [&](WNoteWaveRec& w) {
        if (w.WStereoLink) {
            w.WVolumeL = left * w.WAttenuation;
            w.WVolumeR = right * w.WAttenuation;
        } else {
            w.WVolumeL = left * w.WLpan * w.WAttenuation;
            w.WVolumeR = right * w.WRpan * w.WAttenuation;
        }
    };
    if (v) {
        apply(*v);
        return;
    }
    for (WNoteWaveRec* w : E->E->WTRz)
        if (w) apply(*w);
}

} // namespace tv::engine
