/*
 * Builds the controls of a modulator editor and moves values between them and a modulator record.
 * Values travel to the boxes as list positions and come back as the codes stored with the items.
 * Filling is done with signals blocked, so change handlers do not take it for user input. The
 * curve itself is chosen in a separate dialog that PickCurve creates once and then reuses.
 */
#include "editors/soundfont/ui/modulator_widgets.h"

#include "editors/soundfont/modulator_curves.h"
#include "editors/soundfont/ui/modulator_curve_picture.h"
#include "editors/soundfont/ui/modulator_list_delegate.h"

#include "editors/soundfont/ui/modul_curves_form.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

namespace tv {

QComboBox* ModulatorChoiceBox(const char* name, const std::vector<ModListItem>& items,
                              QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setMaxVisibleItems(20);
    // The items keep the order of the entries, because ShowModulatorFields selects by position in
    // the same list, while reading back uses the code stored here.
    for (const ModListItem& item : items)
        box->addItem(QString::fromStdString(item.Text), item.Code);
    return box;
}

QComboBox* ModulatorListBox(QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setObjectName("cbModulators");
    list->setItemDelegate(new ModulatorListDelegate(list));
    // Ties the preferred width to 30 characters plus an icon, so a long modulator text does not
    // widen the editor.
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setMinimumContentsLength(30);
    return list;
}

void FillModulatorLines(QComboBox& list, const std::vector<TCCModulator>& mods, int index) {
    QSignalBlocker block(&list);
    list.clear();
    const std::vector<ModListItem>& sources = ModSources();
    for (const TCCModulator& mod : mods) {
        // The icon is for the closed box, which the style draws; the delegate paints only the
        // lines of the opened list.
        list.addItem(QIcon(CurvePicture(mod.Curve1, 16)),
                     QString::fromStdString(ModulatorMainText(mod)));
        const int row = list.count() - 1;
        list.setItemData(row, int(mod.Curve1), ModCurve1Role);
        list.setItemData(row, int(mod.Curve2), ModCurve2Role);
        list.setItemData(row, QString::fromStdString(ModulatorSecondaryText(mod)),
                         ModSecondaryTextRole);
        // Position 0 in the source list means no secondary source, so such a line gets no second
        // picture.
        list.setItemData(row, GetController(sources, mod.Source2) != 0, ModHasSecondaryRole);
    }
    list.setCurrentIndex(index >= 0 && index < list.count() ? index : -1);
}

QPushButton* CurveButton(const char* name, QWidget* parent) {
    auto* b = new QPushButton("NONE", parent);
    b->setObjectName(name);
    b->setIconSize({kCurveButtonPicture, kCurveButtonPicture});
    return b;
}

void ShowCurveOnButton(QPushButton& button, uint8_t code, bool none) {
    button.setText(none ? QString("NONE") : QString::fromStdString(GetFuncName(code)));
    button.setIcon(none ? QIcon() : QIcon(CurvePicture(code, kCurveButtonPicture)));
}

void ShowModulatorFields(const ModulatorFieldBoxes& f, const TCCModulator& mod) {
    const QSignalBlocker b1(f.Source1), b2(f.Source2), b3(f.Target), b4(f.Amount);
    f.Target->setCurrentIndex(GetController(f.Targets, mod.GenOp));
    f.Source1->setCurrentIndex(GetController(ModSources(), mod.Source1));
    f.Source2->setCurrentIndex(GetController(ModSources(), mod.Source2));
    f.Amount->setValue(mod.Amount);
}

void ClearModulatorFields(const ModulatorFieldBoxes& f) {
    const QSignalBlocker b1(f.Source1), b2(f.Source2), b3(f.Target), b4(f.Amount);
    f.Source1->setCurrentIndex(-1);
    f.Source2->setCurrentIndex(-1);
    f.Target->setCurrentIndex(-1);
    f.Amount->setValue(0);
}

// A box without a selection has no item data, which would convert to 0 and overwrite the stored
// code; the index checks prevent that.
void ReadModulatorFieldBoxes(const ModulatorFieldBoxes& f, TCCModulator& mod) {
    mod.Amount = int16_t(f.Amount->value());
    if (f.Target->currentIndex() >= 0) mod.GenOp = uint8_t(f.Target->currentData().toInt());
    if (f.Source1->currentIndex() >= 0) mod.Source1 = uint8_t(f.Source1->currentData().toInt());
    if (f.Source2->currentIndex() >= 0) mod.Source2 = uint8_t(f.Source2->currentData().toInt());
}

// The picker is passed by reference so that the dialog made on the first call serves the later
// ones; exec lets the caller run it in its own way.
bool PickCurve(TfrmModulCurves*& picker, QWidget* parent, const std::function<int(QDialog&)>& exec,
               uint8_t& curve) {
    if (!picker) picker = new TfrmModulCurves(parent);
    picker->TDP = curve < kCurveCount ? curve : 0;
    if (exec)
        exec(*picker);
    else
        picker->exec();
    // The result is judged by TDP alone and not by how the dialog was closed.
    if (picker->TDP == curve) return false;
    curve = picker->TDP;
    return true;
}

} // namespace tv
