// Binding a WAV file to an audio track as the track commands do it: ".wav" appended to another
// extension, a name without a file taken as a recording still to make, a question when the
// file's sample rate differs from the engine's, and the track named after its file.
#pragma once
#include <string>

namespace tv {

// The name with ".wav" appended unless it already ends in ".wav" ("take.mp3" -> "take.mp3.wav").
std::string AudioTrackFileName(std::string name);

// Binds the file to track (1..NumTracks; an empty name binds nothing). With armNew and no
// armed track the track becomes the armed one first. A file that is not there yet becomes a
// new recording; one at another rate than engineRate asks whether the rate should change
// (Yes changes engineRate). False, with the error box unless quiet, when the file is not used.
// Only while no render runs: the track's old record is freed.
bool BindAudioTrack(int track, const std::string& name, bool quiet, bool armNew, int& armedTrack,
                    int& engineRate);

// After a recording: the track's record read again from its file, so that header size and
// sample count are the file's. False (record unchanged) when the file cannot be read.
bool RereadAudioTrack(int track);

} // namespace tv
