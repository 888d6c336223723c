// TKeyRegionForm: loading and saving the zone shown, the fields the user edits and the mouse on
// the keyboard picture.
#include "editors/soundfont/ui/key_region_form.h"

#include "banks/generators.h"
#include "banks/sf2_riff.h"
#include "banks/zone_edits.h"
#include "banks/zone_queries.h"
#include "core/names.h"
#include "platform/ui_host.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace tv {

TKeyRegionForm::TKeyRegionForm(QWidget* parent) : QDialog(parent) {
    setObjectName("KeyRegionForm");
    BuildLayout();
    Connect();
    // Comes after BuildLayout because SetLinks switches btnDetect.
    SetLinks({});
}

void TKeyRegionForm::SetLinks(KeyRegionLinks links) {
    links_ = std::move(links);
    btnDetect->setEnabled(bool(links_.Detect));
}

// Keeps a pointer to inst, which has to outlive its use here. Each entry carries its zone number
// as item data, and LoadZone reads it back, so the list may be in any order.
void TKeyRegionForm::Fill(RInstData& inst, std::vector<KeyRegionItem> items) {
    inst_ = &inst;
    ComboBox1->clear();
    for (const KeyRegionItem& item : items)
        ComboBox1->addItem(QString::fromStdString(item.Text), item.Split);
}

void TKeyRegionForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // An enabled btnSave is the form's record of unsaved edits; edits left over from the last
    // showing are dropped here.
    btnSave->setEnabled(false);
    mouseIsDown_ = 0;
    view_.DrawTo.reset();
    btnSortClick();
    if (ComboBox1->count() < 20) ComboBox1->setMaxVisibleItems(std::max(1, ComboBox1->count()));
    btnSort->setEnabled(true);
}

void TKeyRegionForm::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // Called first, so the callback still finds CurrSf2File set. The file has to be assigned again
    // for the next showing, or SaveRanges writes nothing.
    links_.Hidden();
    SD = nullptr;
    CurrSf2File = nullptr;
}

std::string TKeyRegionForm::KeyName(int key) const {
    // Key 60 gets octave 60 / 12 - 2 = 3 with MiddleC3 set, otherwise 5.
    return NoteName(key) + std::to_string(view_.MiddleC3 ? key / 12 - 2 : key / 12);
}

void TKeyRegionForm::SetField(QSpinBox* field, int value) {
    // Restoring the old value instead of clearing it keeps the flag raised through nested calls.
    const bool was = setting_;
    setting_ = true;
    field->setValue(value);
    setting_ = was;
}

void TKeyRegionForm::SetRootKeyLabel() {
    laOrigRoot->setText(QString::fromStdString(KeyName(edOrigRoot->value())));
}

void TKeyRegionForm::Repaint() {
    pbKeyboard->update();
}

void TKeyRegionForm::ComboBox1Change() {
    LoadZone();
}

bool TKeyRegionForm::Choose(int index) {
    ComboBox1->setCurrentIndex(index);
    return LoadZone();
}

void TKeyRegionForm::btnPrevClick() {
    if (ComboBox1->currentIndex() > 0) Choose(ComboBox1->currentIndex() - 1);
}

void TKeyRegionForm::btnNextClick() {
    if (ComboBox1->currentIndex() + 1 < ComboBox1->count()) Choose(ComboBox1->currentIndex() + 1);
}

void TKeyRegionForm::AskSaveChanges() {
    if (!btnSave->isEnabled()) return;
    if (MessageDlg("Save changes?", DlgType::Confirmation, mbYes | mbNo) != mrYes) return;
    SaveRanges();
    SaveRootKey();
}

bool TKeyRegionForm::LoadZone() {
    const int index = ComboBox1->currentIndex();
    if (index < 0 || !inst_) return false;
    // Has to run before P and SD change: a Yes writes the fields still on display to the zone they
    // were loaded from.
    AskSaveChanges();
    btnSave->setEnabled(false);
    P = ComboBox1->itemData(index).toInt();
    // Zones count from 1 here; 0 or a number past the end gives no sample and ends the load.
    SD = P > 0 && P < inst_->numSplits() ? inst_->SplitIGENs[size_t(P)].Sample : nullptr;
    if (!SD) {
        MessageDlg("No sample data found for split!", DlgType::Error, mbOK);
        return false;
    }
    const RInstGenList& zone = inst_->SplitIGENs[size_t(P)];
    const TGenSlot& root = zone.Gens[gen::overridingRootKey];
    // -1 stands for a zone without its own root key and is also the lowest value of edSplitRoot.
    loadedSplitRoot_ = root.Set ? root.Amount : -1;
    int16_t vels = 0;
    GetIGENValue(zone, gen::velRange, vels);
    const TGenSlot& keys = zone.Gens[gen::keyRange];
    // The low byte holds the low key and the high byte the high key: 0x483C is 60 to 72. A zone
    // without a key range shows the sample's own key as both ends.
    const int lo = keys.Set ? uint16_t(keys.Amount) & 0xFF : SD->OriginalKey;
    const int hi = keys.Set ? uint16_t(keys.Amount) >> 8 : SD->OriginalKey;
    SetField(edSplitRoot, loadedSplitRoot_);
    SetField(edVelLo, uint16_t(vels) & 0xFF);
    SetField(edVelHi, uint16_t(vels) >> 8);
    // Low before high, because KeyHiEdited raises "To" to "From" even during loading. Going from
    // 60-72 to 36-48 the other way round would turn 48 into 60.
    SetField(edKeyLo, lo);
    SetField(edKeyHi, hi);
    SetField(edOrigRoot, SD->OriginalKey);
    // valueChanged stays silent when the new zone has the same key, so the label is set here too.
    SetRootKeyLabel();
    view_.KeySplitLo = lo;
    view_.KeySplitHi = hi;
    view_.RootKey = ZoneRootKey(zone);
    btnNext->setEnabled(index + 1 < ComboBox1->count());
    btnPrev->setEnabled(index > 0);
    view_.SugLo = view_.SugHi = 0;
    Repaint();
    links_.SelectSplit(P);
    return true;
}

RangeSave TKeyRegionForm::SaveRanges() {
    // Cleared before anything else, so that the LoadZone after a save does not ask again.
    btnSave->setEnabled(false);
    if (!CurrSf2File || !inst_) return RangeSave::Nothing;
    if (P < 1 || P >= inst_->numSplits() || !inst_->SplitIGENs[size_t(P)].Sample) {
        MessageDlg("No sample data found for split", DlgType::Error, mbOK);
        return RangeSave::Own;
    }
    const ZoneRanges ranges{edKeyLo->value(), edKeyHi->value(), edVelLo->value(), edVelHi->value()};
    RangeSave result = RangeSave::Nothing;
    // The lambda fills result by reference, so WriteBank has to run it before returning.
    links_.WriteBank([&] { result = SaveZoneRanges(*inst_, P, ranges); });
    CurrSf2File->FChanged = true;
    view_.KeySplitLo = ranges.KeyLo;
    view_.KeySplitHi = ranges.KeyHi;
    Repaint();
    links_.RefreshGrid();
    return result;
}

void TKeyRegionForm::SaveRootKey() {
    if (!SD || !inst_ || edOrigRoot->value() == SD->OriginalKey) return;
    bool written = false;
    links_.WriteBank([&] { written = SetOwnRootKey(*SD, edOrigRoot->value()); });
    if (!written) {
        MessageDlg("Could not update sample", DlgType::Error, mbOK);
        return;
    }
    SetRootKeyLabel();
    if (P > 0 && P < inst_->numSplits()) view_.RootKey = ZoneRootKey(inst_->SplitIGENs[size_t(P)]);
    inst_->IChanged = true;
    if (CurrSf2File) CurrSf2File->FChanged = true;
    links_.HeaderChanged();
    btnSort->setEnabled(true);
}

void TKeyRegionForm::btnSaveClick() {
    SaveRanges();
    SaveRootKey();
    LoadZone();
    Repaint();
}

void TKeyRegionForm::btnCloseClick() {
    AskSaveChanges();
    done(mrOk);
}

void TKeyRegionForm::OwnRootEdited(int) {
    SetRootKeyLabel();
    // Typing in the field writes to the bank at once, while a root key picked on the keyboard goes
    // through SetField and waits for Save.
    if (setting_) return;
    SaveRootKey();
    Repaint();
}

// Written at once, without Save. -1 removes the generator, so the zone has no override; 0 to 127
// sets it.
void TKeyRegionForm::SplitRootEdited(int key) {
    laSplitRoot->setText(key < 0 ? "?" : QString::fromStdString(NoteName(key)));
    if (setting_ || !inst_ || key == loadedSplitRoot_) return;
    if (P < 1 || P >= inst_->numSplits()) return;
    links_.WriteBank([&] {
        if (key < 0)
            DelIGENValue(inst_, P, gen::overridingRootKey);
        else
            SetIGENValue(inst_, P, gen::overridingRootKey, int16_t(key));
    });
    loadedSplitRoot_ = key;
    if (CurrSf2File) CurrSf2File->FChanged = true;
    view_.RootKey = ZoneRootKey(inst_->SplitIGENs[size_t(P)]);
    Repaint();
    links_.RefreshGrid();
}

void TKeyRegionForm::KeyLoEdited() {
    if (setting_) return;
    btnSave->setEnabled(true);
    // The edited range is shown as a suggestion; KeySplitLo and KeySplitHi follow when it is
    // saved.
    view_.SugLo = edKeyLo->value();
    view_.SugHi = edKeyHi->value();
    Repaint();
}

void TKeyRegionForm::KeyHiEdited() {
    if (edKeyHi->value() < edKeyLo->value()) {
        edKeyHi->setValue(edKeyLo->value()); // the change comes back here
        return;
    }
    KeyLoEdited();
}

void TKeyRegionForm::ShowKey(int key) {
    stVirtualKey->setText(QString::asprintf("Key# %d = %s%d", key, NoteName(key).c_str(),
                                            view_.MiddleC3 ? key / 12 - 2 : key / 12));
}

void TKeyRegionForm::ConnectKeyboard() {
    pbKeyboard->Pressed = [this](Qt::MouseButton button, int key) {
        if (button == Qt::LeftButton) {
            mouseIsDown_ = 1;
            // The press fixes the low end. Save stays as it was until the drag or the release
            // supplies the high end.
            view_.KeySplitLo = key;
            SetField(edKeyLo, key);
            view_.GrowWhole(key, key);
            Repaint();
        } else if (button == Qt::RightButton) {
            mouseIsDown_ = 2;
        }
    };
    pbKeyboard->Moved = [this](int key, QPoint at, bool leftDown) {
        ShowKey(key);
        // A drag extends upwards only: after a press on 60, keys up to 60 are ignored and 64 makes
        // the range 60-64.
        if (mouseIsDown_ != 1 || !leftDown || key <= view_.KeySplitLo || key == view_.KeySplitHi)
            return;
        view_.KeySplitHi = key;
        SetField(edKeyHi, key);
        view_.GrowWhole(key, key);
        btnSave->setEnabled(true);
        view_.DrawTo = at;
        Repaint();
    };
    pbKeyboard->Released = [this](Qt::MouseButton button, int key) {
        // Releasing on the pressed key gives a one-key range; releasing below it leaves the range
        // alone.
        if (button == Qt::LeftButton && mouseIsDown_ == 1 && key >= view_.KeySplitLo) {
            view_.KeySplitHi = key;
            SetField(edKeyHi, key);
            view_.GrowWhole(key, key);
            btnSave->setEnabled(true);
        } else if (button == Qt::RightButton && mouseIsDown_ == 2) {
            SetField(edOrigRoot, key);
            view_.RootKey = key;
            btnSave->setEnabled(true);
        } else if (button != Qt::LeftButton && button != Qt::RightButton) {
            // Another button's release must not end a drag in progress.
            return;
        }
        view_.DrawTo.reset();
        mouseIsDown_ = 0;
        Repaint();
    };
}

} // namespace tv
