// Importing a WAV file into a bank as one sample, or as a left/right pair for a stereo file. The
// wave data stay in the file: the samples read them from there when they are needed. Root key
// and loop come from the file name and the file's "smpl" and "cue " chunks.
#pragma once
#include "banks/sf2_riff.h"
#include "platform/ui_host.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tv {

// The "Replace sample" box: the button pressed (mrYes, mrNo, mrYesToAll or mrCancel) and the
// state of its check box "Keep root and tuning data".
struct TReplaceSampleAnswer {
    int Result = mrNo;
    bool KeepTuning = false;
};
// Shows the box with the question and the buttons "&Yes", "&No", "Yes to &All" and "&Cancel"
// when ask is set; otherwise only its check box is read (Result unused). The editor installs its
// window; headless: No, unticked.
using TReplaceSampleBox =
    std::function<TReplaceSampleAnswer(const std::string& question, bool ask)>;
TReplaceSampleBox& ReplaceSampleBox();
// "Yes to &All" was answered in this run of the program: later questions count as Yes.
bool& ReplaceYesToAll();

// The root key a file name gives ("Piano C3.wav" gives 60), or -1: the last word that is a note
// name C..B (with "#") and one octave digit 1..8; words are split at " ()-.[]_".
int FindRootKey(const std::string& fileName);
// A stereo channel's name: a name over 18 characters loses its blanks, "-" and "_" and is cut to
// 18; then the suffix.
std::string AddSuffix(const std::string& name, const std::string& suffix);
// Whether a loop fits a sample of numSamples points: start <= end, start and end at most
// numSamples - 2, end above 8.
bool CheckLoopPoints(int64_t start, int64_t end, int64_t numSamples);

// Imports the file into the bank; returns the samples made (1 or 2; 0 on any failure, after its
// box, when cancelled, and while a song render runs). A sample of the same name may be replaced
// after the "Replace sample" question.
int ImportWavSample(TSf2Riff& bank, const std::string& fileName, RSampleData*& left,
                    RSampleData*& right);

} // namespace tv
