// The wave editor's "Tools" edits: smoothing the loop seam, adding and deleting silence and the
// WAV export. They read the editor's loaded sample and working copies and leave their result in
// its working waves and headers; the wave page's buttons call them.
#pragma once
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace tv {

class TBrelundForm;
class TWaveEdit;
class TAddSilenceDlg;

// "Smooth loop" with the bar's position p, from the sample's own wave.
void SmoothLoopTool(TBrelundForm& editor, TWaveEdit& wave, int p);
// "Add silence": dialog (kept by the caller, created on first use) decides; toLink: "To linked
// stereo sample also" is enabled and checked.
void AddSilenceTool(TBrelundForm& editor, TWaveEdit& wave, TAddSilenceDlg& dialog, bool toLink);
// "Delete silence" through TfDeleteSilence; the partner is shortened with the sample.
void DeleteSilenceTool(TBrelundForm& editor, TWaveEdit& wave);

// "Trim to loop": the working length becomes loop end + 10 unless a split playing the sample
// does not loop (a warning); trimLink: "Trim linked stereo sample also" is enabled and checked,
// the partner is shortened at once.
void TrimToLoopTool(TBrelundForm& editor, TWaveEdit& wave, bool trimLink);

// The save dialog ("Export", "wav|*.wav", starting in folder with name, asking before it
// overwrites); none when cancelled.
using WavFileChooser = std::function<std::optional<std::string>(
    QWidget* parent, const std::string& folder, const std::string& name)>;
WavFileChooser ProgramWavChooser();
// "Export WAV file"; stereo: "Save  stereo pair" is enabled and checked.
void ExportWavTool(TBrelundForm& editor, TWaveEdit& wave, bool stereo,
                   const WavFileChooser& choose);

} // namespace tv
