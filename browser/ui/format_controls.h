// The format controls both render-to-file dialogs show: the seven format buttons, the VBR
// preset and bit-rate lists, and the sample-format buttons, with the rules that tie them.
#pragma once
#include "browser/audio_format_rules.h"

#include <array>

class QComboBox;
class QGroupBox;
class QRadioButton;
class QWidget;

namespace tv::browser {

struct FormatControls {
    // quality: the caption of the quality group; mp4: the MP4 button's caption.
    FormatControls(QWidget* parent, const char* quality, const char* mp4);

    // 0 16-bit integer, 1 24-bit integer, 2 32-bit float.
    int CheckedDepth() const;
    // Checks the format's button and sets the VBR list's first item and index for a change
    // from oldFormat.
    void ShowFormat(int oldFormat, int format);
    // Enables the quality group for the lossy formats, the bit rate only where it counts, the
    // sample formats for WAV, FLAC and APE.
    void EnableFor(int format);

    QGroupBox* gbAudioFormats;
    std::array<QRadioButton*, afCount> rbFormat{}; // by OutputFormat
    QGroupBox* gbBitRate;
    QComboBox* cbVBRPresets;
    QComboBox* cbBitRate;
    QGroupBox* rgWavFmt;
    QRadioButton* rb16bitInt;
    QRadioButton* rb24bitInt;
    QRadioButton* rb32bitFloat;
};

} // namespace tv::browser
