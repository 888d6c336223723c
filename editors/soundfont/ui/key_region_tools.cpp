// TKeyRegionForm's tools: "Orig. Root Sort", "Detect", "Suggest a range" and "Distribute over
// all keys".
#include "banks/generators.h"
#include "banks/sf2_riff.h"
#include "banks/zone_queries.h"
#include "editors/soundfont/key_range_suggest.h"
#include "editors/soundfont/key_region_distribution.h"
#include "editors/soundfont/ui/key_region_form.h"
#include "platform/ui_host.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace tv {

// Takes every zone out of the combo box first, then fills the box again in root key order. The
// item data carries the zone number, so an item keeps its zone wherever the sort puts it.
void TKeyRegionForm::btnSortClick() {
    if (!inst_) return;
    std::vector<KeyRegionItem> items;
    for (int i = 0; i < ComboBox1->count(); ++i) {
        const int zone = ComboBox1->itemData(i).toInt();
        items.push_back({ComboBox1->itemText(i).toStdString(), zone});
        int16_t keys = 0;
        // The amount packs the low key in the low byte and the high key in the high byte: 0x3C24
        // gives keys 36 to 60. The unsigned casts keep a set top bit from spreading sign bits into
        // the shifted value.
        if (zone > 0 && zone < inst_->numSplits() &&
            GetIGENValue(inst_->SplitIGENs[size_t(zone)], gen::keyRange, keys))
            view_.GrowWhole(uint16_t(keys) & 0xFF, uint16_t(keys) >> 8);
    }
    Fill(*inst_, SortedByRootKey(*inst_, std::move(items)));
    if (ComboBox1->count() > 0) Choose(0);
    btnSort->setEnabled(false);
}

void TKeyRegionForm::btnDetectClick() {
    if (!LoadZone() || !links_.Detect) return;
    const std::optional<DetectedPitch> found = links_.Detect(P);
    if (!found || !SD) return;
    SetField(edOrigRoot, std::clamp(found->RootKey, 0, 127));
    SetRootKeyLabel();
    RSampleData* sample = SD;
    links_.WriteBank([&] {
        // Correction is stored in eight bits, so the value is clamped before the cast; 200 would
        // otherwise wrap to -56.
        sample->Correction = int8_t(std::clamp(found->Correction, -128, 127));
        sample->Changed = true;
    });
    if (CurrSf2File) CurrSf2File->FChanged = true;
    links_.HeaderChanged();
    btnSave->setEnabled(true);
}

// Proposes a range for the chosen zone and puts it in the fields and the picture;
// btnDistributeClick runs it once per zone.
void TKeyRegionForm::btnSuggestClick() {
    if (!LoadZone()) return;
    if (edOrigRoot->value() != SD->OriginalKey &&
        MessageDlg("You have changed the root key but not yet saved it. Save now?",
                   DlgType::Confirmation, mbYes | mbNo) == mrYes)
        SaveRootKey();
    int lo = view_.RootKey, hi = view_.RootKey;
    // With a single key wanted, both ends stay on the root key.
    if (!cbSingleKey->isChecked()) SuggestKeyRange(inst_, P, SD, lo, hi);
    SetField(edKeyLo, lo);
    SetField(edKeyHi, hi);
    view_.SugLo = lo;
    view_.SugHi = hi;
    btnSave->setEnabled(true);
    Repaint();
}

// Gives the listed zones their ranges one after another, either by a suggestion around each root
// key or by cutting the entered range into spans. The spans are worked out before the first save,
// so a cancelled question or too many samples leaves the zones alone.
void TKeyRegionForm::btnDistributeClick() {
    const int count = ComboBox1->count();
    if (count <= 1) return;
    const bool byRoot = cbBasedOnRoot->isChecked();
    std::optional<std::vector<KeySpan>> spans;
    if (byRoot) {
        SetField(edKeyHi, 127);
        SetField(edKeyLo, 0);
        // The zones are sorted before the loop, which then walks them by list position.
        btnSortClick();
    } else {
        const int top = DistributionTop(edKeyLo->value(), edKeyHi->value());
        SetField(edKeyHi, top);
        const std::string question =
            std::to_string(count) +
            " samples to distribute. The range in \"Key range\" will be used for distributing "
            "the samples. Please at first make sure the correct range is defined!";
        if (MessageDlg(question, DlgType::Confirmation, mbOK | mbCancel) != mrOk) return;
        spans = DistributeRanges(edKeyLo->value(), top, count, cbSingleKey->isChecked());
        if (!spans) {
            MessageDlg("The number of samples is too large for the range.", DlgType::Error, mbOK);
            return;
        }
    }
    btnSave->setEnabled(false);
    for (int i = 0; i < count; ++i) {
        if (!Choose(i)) break;
        if (byRoot) {
            btnSuggestClick();
        } else {
            // spans is filled whenever byRoot is off, so the dereference holds here.
            SetField(edKeyLo, (*spans)[size_t(i)].Lo);
            SetField(edKeyHi, (*spans)[size_t(i)].Hi);
        }
        if (SaveRanges() == RangeSave::Nothing) break;
    }
    LoadZone();
}

} // namespace tv
