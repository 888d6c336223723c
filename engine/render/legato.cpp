/*
 * Settles how a starting note affects others: CheckClass cuts sounding notes of its exclusive
 * class on its channel, and CheckLegatoAndOverlapp looks ahead for a repeat of its key.
 */
#include "engine/render/legato.h"

#include "engine/render/merged_list.h"
#include "platform/log.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace tv::engine {

void CheckClass(PlayNotesWorkers& workers, TrackDataRec* E) {
    try {
        for (TrackDataRec* e : workers.zAllNotes)
            if (e && e != E && e->Chnl == E->Chnl && e->WExclusiveClass == E->WExclusiveClass &&
                e->E && !e->E->WTRz.empty())
                workers.CutNote(e, false);
    } catch (const std::exception&) {
        ods("CheckClass?");
    }
}

void CheckLegatoAndOverlapp(std::span<TrackDataRec* const> events, int next, TrackDataRec* E,
                            const OverlapRules& rules, std::vector<TrackDataRec*>& silenced) {
    ExtraEventRec& note = *E->E;
    note.WLength =
        uint32_t(std::max(0.0, std::nearbyint(E->NLength * double(rules.SamplesPerTick))));
    note.WKeyState = KEY_DOWN;
    const bool legato = rules.Legato || rules.Mode == 2;
    if (!legato && rules.Mode == 0) return;
    // Legato bridges a gap of up to one quarter: a note at 0 with length 480 at 480 PPQN looks as
    // far as tick 960.
    const int32_t end = E->When + E->NLength + (legato ? rules.Ppqn : 0);
    for (size_t i = size_t(std::max(next + 1, 0)); i < events.size(); ++i) {
        TrackDataRec* e = events[i];
        // Relies on the list being in time order.
        if (e->When > end) break;
        if (e->Ctrl != kNoteOn || e->Note != E->Note || e->Chnl != E->Chnl || e == E) continue;
        if (legato && e->Vel == E->Vel) {
            // The later note continues this one: its note-off now ends this note.
            if (E->NoteOffEvent) E->NoteOffEvent->NoteOn = nullptr;
            E->NoteOffEvent = e->NoteOffEvent;
            if (E->NoteOffEvent) E->NoteOffEvent->NoteOn = E;
            e->Silent = true;
            silenced.push_back(e);
            return;
        }
        if (rules.Mode == 1) {
            // The same key starts again before or just as this note ends, so the note is marked
            // short.
            note.WKeyState = KEY_SHORT;
            return;
        }
    }
}

} // namespace tv::engine
