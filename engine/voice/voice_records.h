// The records of a sounding note: the per-note render record (ExtraEventRec) hanging from the
// note event, its voices (WNoteWaveRec) with envelope, LFO and filter state, and the request for
// an explicit sound. Plain data: the voice start fills them, the voice loop advances them. Voice
// and note records live in pools (new and delete take and give back their slots), so notes start
// and end without heap allocations.
#pragma once
#include "core/shared_types.h"
#include "engine/voice/small_list.h"
#include <cstddef>
#include <cstdint>

namespace tv {
struct RSampleData;
struct RInstData;
struct RPresetData;
} // namespace tv

namespace tv::engine {

// Sample data of a voice: left/mono and the right channel of a linked pair. For banks that store
// stereo frames, L holds the interleaved frames (left, right, left, right ...), read through S().
struct TWave {
    const int16_t* L = nullptr;
    const int16_t* R = nullptr;
    const int16_t* S() const { return L; }
};

// Volume envelope. Delay, Attack and Hold are sample counts from the note's start; step counts are
// samples per table step, negative for table steps per sample (AttackStep -1: linear attack).
struct TEnvelope {
    uint32_t Delay = 0;
    uint32_t Attack = 0;
    uint32_t Hold = 0;
    uint32_t Release = 0; // release length in samples
    float Envelope = 0;   // current level 0..1
    float Sustain = 0;    // sustain level 0..1
    int32_t CountStep = 0;
    float AttackStepS = 0; // level increase per sample of a linear attack
    int32_t AttackStep = 0;
    int32_t DecayStep = 0;
    int32_t ReleaseStep = 0;
    int16_t iDelay = 0; // generator values (timecents, centibels) at note start
    int16_t iAttack = 0;
    int16_t iSustain = 0;
    int16_t iHold = 0;
    int16_t iDecay = 0;
    int16_t iRelease = 0;
};

// Modulation envelope: decay and release are linear level decrements per sample.
struct TModEnvelope {
    uint32_t Delay = 0;
    uint32_t Attack = 0;
    uint32_t Hold = 0;
    uint32_t Release = 0;
    float Envelope = 0;
    float Sustain = 0;
    float AttackStepS = 0;
    int32_t AttackStep = 0;
    int32_t CountStep = 0;
    float DecayDec = 0;
    float ReleaseDec = 0;
    int16_t iDelay = 0;
    int16_t iAttack = 0;
    int16_t iSustain = 0;
    int16_t iHold = 0;
    int16_t iDecay = 0;
    int16_t iRelease = 0;
};

// State of the voice's two-pole low-pass filter (left and right side).
struct LP_FILTER {
    float gain = 0; // output gain, lowered as the resonance grows
    float r = 0;    // coefficients read from the filter tables
    float c = 0;
    float history_0 = 0; // left state
    float history_1 = 0;
    float history_01 = 0; // right state
    float history_11 = 0;
    bool defined = false; // the filter runs
};

// One voice: one instrument zone sounding for one note. Positions and steps are fixed point with
// 15 fraction bits; levels are in the 16-bit sample scale.
struct WNoteWaveRec final {
    TWave Wave;
    int64_t Wf = 0;     // playback position
    int32_t WSLoop = 0; // loop start index
    int32_t WELoop = 0; // last sample of the loop
    uint32_t WSize = 0; // end of the sample for this voice
    float WscaleTuning = 0;
    float WfSampleRate = 0; // output rate / sample rate
    TEnvelope WVolEnv;
    TModEnvelope WModEnv;
    uint32_t WdelayVibLFO = 0; // LFO delays in samples from the note's start
    uint32_t WdelayModLFO = 0;
    uint32_t WVibLFOfactor = 0; // phase increments, 1/65536 table entry per sample
    uint32_t WModLFOfactor = 0;
    uint32_t WVibLFOTick = 0; // phase accumulators
    uint32_t WModLFOTick = 0;
    float WAttenuation0 = 0;
    float WAttenuation = 0;
    float WLpan = 0;
    float WRpan = 0;
    float WVolumeL = 0;
    float WVolumeR = 0;
    float WVolumeL1 = 0; // reserved
    float WVolumeR1 = 0; // reserved
    float WCorrection = 0;
    float WVolumeModLFOValue = 0; // tremolo gains of the two LFOs (1 = none)
    float WVolumeVibLFOValue = 0;
    float WShiftFactorOld = 0;
    float WShiftFactor0 = 0;
    float WShiftFactorPW = 0;
    float WPortamentoShift = 0;
    uint32_t WPortamentoCount0 = 0;
    uint32_t WcShiftFactor = 0; // current step x 32768
    float WModLFO = 0;          // current LFO outputs -1..1
    float WVibLFO = 0;
    const float* WFilter_c = nullptr; // filter table rows for the voice's resonance
    const float* WFilter_r = nullptr;
    LP_FILTER WlpFilter;
    SmallList<const TCCModulator*, 16> CCModulatorArr; // real-time modulators
    int16_t WVibLFOToPitch = 0;
    int16_t WModEnvToPitch = 0;
    int16_t WModEnvToFilterFc = 0;
    int16_t WiModLFOToPitch = 0;
    int16_t WModLFOToPitch = 0;
    int16_t WiModLFOToFilterFc = 0;
    int16_t WModLFOToFilterFc = 0;
    int16_t WiModLFOToVolume = 0;
    int16_t WModLFOToVolume = 0;
    int16_t WidelayModLFO = 0;
    int16_t WidelayVibLFO = 0;
    int16_t WiVibLFOToPitch = 0;
    int16_t WiModEnvToFilterFc = 0;
    int16_t WiModEnvToPitch = 0;
    int16_t WiModLFOfactor = 0;
    int16_t WiVibLFOfactor = 0;
    uint16_t WlpFilterQ = 0; // resonance, centibels 0..960
    uint16_t WlpFilterQ0 = 0;
    uint16_t WFilterFcNew = 0; // cut-offs in absolute cents 1500..13508
    uint16_t WFilterFc = 0;
    uint16_t WFilterFc0 = 0;
    uint16_t WVolEnvIx = 0; // envelope table indexes
    uint16_t WModEnvIx = 0;
    int16_t WKeyShift = 0;
    float WiCorrection = 0; // fine tuning in cents
    int16_t WVibLFOToVol = 0;
    bool WplaySampleToEnd = false;
    bool WTriggerNoteOff = false;
    bool WStereoData = false; // Wave.S() holds interleaved stereo frames
    bool WStereoLink = false; // Wave.L and Wave.R form a linked pair
    uint8_t WLoopType = 0;    // 0 no loop, 1 loop, 3 loop until release
    uint8_t WExtra = 0;       // reserved
    int16_t WOriginKey = 0;
    float WLevel = 0; // level sum after the key went up

    static void* operator new(size_t size);
    static void operator delete(void* record);
};

enum TKeyStates : uint8_t {
    KEY_UP = 0, // released: voices in release
    KEY_DOWN = 1,
    KEY_HOLD = 2,  // released while the hold pedal is down
    KEY_CUT = 3,   // fast release in progress
    KEY_SHORT = 4, // note with a fixed length WLength
};

// Render data of one sounding note, hanging from the note event's E.
struct ExtraEventRec final {
    SmallList<WNoteWaveRec*, 8> WTRz; // the note's voices
    uint32_t WCount = 0;              // samples rendered since the note started
    float WlpFilterMix = 0;           // the track's low-pass amount / 255
    uint32_t WLength = 0;             // KEY_SHORT: samples until the release; 0 = none
    int32_t WLevelCtr = 0;            // samples since the key went up
    TKeyStates WKeyState = KEY_UP;
    uint8_t WSf2FileType = 0;
    bool WUseWlpFilterMix = false; // filtered and dry signal are mixed
    uint8_t WPerfectPitch = 0;     // >= 1: band-limited interpolation
    bool CutShort = false;
    int8_t PortaNote = 0; // note the voices glide from; < 1 = none
    int8_t Transpose = 0;

    static void* operator new(size_t size);
    static void operator delete(void* record);
};

// Makes sure the pools hold room for this many voice and note records (a render's start).
void ReserveVoiceRecords(size_t voices, size_t notes);

// An explicit sound for one note (previews, the bank editor's keyboard).
struct TCreateWaveEx {
    RPresetData* Preset = nullptr;
    RInstData* Instrument = nullptr;
    int32_t Layer = 0; // play only this layer / split when >= 1
    int32_t Split = 0;
    bool UseGlobal = false; // include the global layer / split
};

} // namespace tv::engine
