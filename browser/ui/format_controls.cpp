/*
 * Builds the group boxes for format, lossy quality and WAV sample format, and applies the shared
 * format rules to them. It connects no signals, so the owning dialog has to react to changes
 * itself. On a change of format ShowFormat goes before EnableFor, because EnableFor reads the
 * preset index that ShowFormat may have altered.
 */
#include "browser/ui/format_controls.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tv::browser {
namespace {

constexpr const char* kLossyHint =
    "For this compressed file type you can choose quality and bitrate below";
constexpr const char* kWavHint = "For uncompressed WAV files you can choose bit depth below";

QComboBox* ListCombo(QWidget* parent, const char* name, const std::vector<std::string>& items) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents); // every item reads in full
    for (const std::string& item : items)
        combo->addItem(QString::fromStdString(item));
    return combo;
}

QRadioButton* Radio(QWidget* parent, const char* name, const char* caption) {
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

// The widgets belong to parent through Qt's ownership, not to this struct. The three group boxes
// are not placed in any layout here; that is left to the dialog.
FormatControls::FormatControls(QWidget* parent, const char* quality, const char* mp4) {
    gbAudioFormats = new QGroupBox(" Audio file format ", parent);
    gbAudioFormats->setObjectName("gbAudioFormats");
    auto* formats = new QHBoxLayout(gbAudioFormats);
    // The order must follow OutputFormat, because the same index picks the name, the caption and
    // the slot in rbFormat.
    const char* names[afCount] = {"rbFormatWAV", "rbFormatMP3", "rbFormatOGG", "rbFormatFLAC",
                                  "rbFormatAPE", "rbFormatWMA", "rbFormatMP4"};
    for (int format = 0; format < afCount; ++format) {
        QRadioButton* button =
            Radio(gbAudioFormats, names[format], format == afM4a ? mp4 : FormatInfo(format).Button);
        if (IsLossy(format))
            button->setToolTip(kLossyHint);
        else if (format == afWav)
            button->setToolTip(kWavHint);
        formats->addWidget(button);
        rbFormat[size_t(format)] = button;
    }
    formats->addStretch(1);
    rbFormat[afWav]->setChecked(true);

    gbBitRate = new QGroupBox(quality, parent);
    gbBitRate->setObjectName("gbBitRate");
    cbVBRPresets = ListCombo(gbBitRate, "cbVBRPresets", VbrItems());
    cbBitRate = ListCombo(gbBitRate, "cbBitRate", BitRateItems());
    auto* rows = new QFormLayout(gbBitRate);
    rows->addRow("VBR Quality preset:", cbVBRPresets);
    rows->addRow("Bitrate, when not using VBR", cbBitRate);

    rgWavFmt = new QGroupBox("Uncompressed WAV file format", parent);
    rgWavFmt->setObjectName("rgWavFmt");
    // Radio buttons exclude each other among children of one parent, so the depths and the formats
    // are independent choices.
    rb16bitInt = Radio(rgWavFmt, "rb16bitInt", "16 bit integer");
    rb24bitInt = Radio(rgWavFmt, "rb24bitInt", "24 bit integer");
    rb32bitFloat = Radio(rgWavFmt, "rb32bitFloat", "32 bit floating point");
    rb16bitInt->setChecked(true);
    auto* depths = new QVBoxLayout(rgWavFmt);
    for (QRadioButton* button : {rb16bitInt, rb24bitInt, rb32bitFloat})
        depths->addWidget(button);
}

// The 16-bit case is the fallback, so 0 also comes back if no button is checked.
int FormatControls::CheckedDepth() const {
    if (rb24bitInt->isChecked()) return 1;
    if (rb32bitFloat->isChecked()) return 2;
    return 0;
}

void FormatControls::ShowFormat(int oldFormat, int format) {
    rbFormat[size_t(format)]->setChecked(true);
    cbVBRPresets->setItemText(0, FirstVbrItem(format));
    // The index is read before it is replaced, so the rule sees the preset chosen under the old
    // format.
    cbVBRPresets->setCurrentIndex(
        VbrIndexAfterChange(oldFormat, format, cbVBRPresets->currentIndex()));
}

void FormatControls::EnableFor(int format) {
    const bool lossy = IsLossy(format);
    gbBitRate->setEnabled(lossy);
    cbVBRPresets->setEnabled(lossy);
    // The bit rate depends on the preset as well as the format, so this is needed after a preset
    // change too.
    cbBitRate->setEnabled(BitRateEnabled(format, cbVBRPresets->currentIndex()));
    rgWavFmt->setEnabled(SampleFormatEnabled(format));
}

} // namespace tv::browser
