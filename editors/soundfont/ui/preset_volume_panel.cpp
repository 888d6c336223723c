// The preset volume panel: scrolling sets the preset's pending offset, "Apply change" writes it.
#include "editors/soundfont/ui/preset_volume_panel.h"

#include "banks/sf2_model.h"
#include "editors/soundfont/bulk_texts.h"
#include "platform/format.h"
#include "platform/ui_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

namespace tv {

TfPresetVolume::TfPresetVolume(QWidget* parent) : QWidget(parent) {
    setObjectName("paPresetVol");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    sbPresetVolume = new QScrollBar(Qt::Horizontal, this);
    sbPresetVolume->setObjectName("sbPresetVol");
    // The limits fit into the int8_t that Scrolled() stores.
    sbPresetVolume->setRange(-96, 96);
    sbPresetVolume->setPageStep(10);
    sbPresetVolume->setMinimumWidth(120);
    sbPresetVolume->setToolTip(
        "Change the volume (attenuation) of all layers within a Preset by this amount.");
    layout->addWidget(sbPresetVolume, 1);
    laPresetVolume = new QLabel("0dB", this);
    laPresetVolume->setObjectName("laPresetVol");
    // Room for the longest text, so the label does not change its width while scrolling.
    laPresetVolume->setMinimumWidth(laPresetVolume->fontMetrics().horizontalAdvance("-96dB"));
    layout->addWidget(laPresetVolume);
    btnReset = new QPushButton("Reset", this);
    btnReset->setObjectName("btnResetVol");
    layout->addWidget(btnReset);
    btnApply = new QPushButton("Apply change\r\n... or leave until you save the file", this);
    btnApply->setObjectName("btnApplyVol");
    layout->addWidget(btnApply);

    connect(sbPresetVolume, &QScrollBar::valueChanged, this, &TfPresetVolume::Scrolled);
    connect(btnReset, &QPushButton::clicked, this, &TfPresetVolume::Reset);
    connect(btnApply, &QPushButton::clicked, this, &TfPresetVolume::Apply);
}

// Runs on every change of the scroll bar, by the user or by Reset(). At -6 the label reads "-6dB"
// and the preset's pending offset becomes -6; without a current preset only the label changes.
void TfPresetVolume::Scrolled(int value) {
    laPresetVolume->setText(QString::fromStdString(Format("%ddB", value)));
    if (RPresetData* preset = CurrentPreset()) {
        preset->PresetVolume = int8_t(value);
        ShowStatus(PresetVolumeStatus(value));
    }
}

void TfPresetVolume::enterEvent(QEnterEvent* event) {
    // Pointing at the panel brings the text for the present value back to the status bar, without
    // touching the preset.
    ShowStatus(PresetVolumeStatus(sbPresetVolume->value()));
    QWidget::enterEvent(event);
}

void TfPresetVolume::Reset() {
    // When the bar is not at 0 this runs Scrolled(0), which also clears the current preset's
    // pending offset. At 0 already, no signal comes and only the label is set.
    sbPresetVolume->setValue(0);
    laPresetVolume->setText("0dB");
}

void TfPresetVolume::Apply() {
    RPresetData* preset = CurrentPreset();
    if (!preset) return;
    // The test reads the offset kept in the preset, not the position of the bar.
    if (preset->PresetVolume == 0) {
        MessageDlg("Value is equal to 0 = no change", DlgType::Information, mbOK);
        return;
    }
    // When nothing was written, the offset stays pending and the bar keeps its place.
    if (!ApplyVolume(*preset)) return;
    // Follows the write, because moving the bar back stores 0 in the preset: an offset of -6 now
    // in the layers is no longer pending and is not added a second time. The grid is refreshed
    // last, when the layers hold their new values.
    Reset();
    RefreshLayers();
}

} // namespace tv
