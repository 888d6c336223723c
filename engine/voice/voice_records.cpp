#include "engine/voice/voice_records.h"

#include "engine/voice/record_pool.h"

namespace tv::engine {

namespace {

// The pools live as long as the process: records may end after static destruction began.
auto& VoicePool() {
    static auto* pool = new RecordPool<sizeof(WNoteWaveRec), alignof(WNoteWaveRec)>;
    return *pool;
}

auto& NotePool() {
    static auto* pool = new RecordPool<sizeof(ExtraEventRec), alignof(ExtraEventRec)>;
    return *pool;
}

} // namespace

void* WNoteWaveRec::operator new(size_t size) {
    (void)size; // a plain record: never a base class
    return VoicePool().Take();
}

void WNoteWaveRec::operator delete(void* record) {
    if (record) VoicePool().Give(record);
}

void* ExtraEventRec::operator new(size_t size) {
    (void)size;
    return NotePool().Take();
}

void ExtraEventRec::operator delete(void* record) {
    if (record) NotePool().Give(record);
}

void ReserveVoiceRecords(size_t voices, size_t notes) {
    VoicePool().Reserve(voices);
    NotePool().Reserve(notes);
}

} // namespace tv::engine
