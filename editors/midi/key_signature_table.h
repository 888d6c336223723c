// The key choice of the new-event dialog: a tonic (0 "C" .. 11 "B") and a mode become the
// signed count of sharps (+) or flats (-) a key signature stores, and back.
#pragma once
#include <cstdint>

namespace tv {

// Sharps or flats of the key; black-key tonics take the spelling with fewer accidentals
// (C# major is 5 flats, A# minor 5 flats, F# major 6 sharps, D# minor 6 sharps).
int8_t KeySignatureOf(int tonic, bool minor);
// The tonic a stored count preselects (any count -7..7 and beyond wraps by fifths).
int TonicOfKeySignature(int8_t sharps, bool minor);

} // namespace tv
