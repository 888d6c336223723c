// The navigation bar's "Samples", "Instruments" and "Presets" buttons: each goes to the current
// object of its kind, or to one linked to the current preset or instrument.
#include "banks/selection.h"
#include "banks/sf2_model.h"
#include "editors/soundfont/browser_nav.h"
#include "editors/soundfont/ui/bank_tree_model.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/splits_form.h"

#include <QTreeView>

namespace tv {
namespace {
enum Branch { kSamples = 0, kPresets = 2 };
} // namespace

void TBrelundForm::btnNavSamplesClick() {
    // Each of the three buttons clears browserActive_ first, because GotoInstrument and
    // GotoInstruSplit return at once while it is set.
    browserActive_ = false;
    TSoundFontData* slot = GetCurrSf2(nullptr);
    if (!slot) return;
    TBankSelection& current = Selection();
    // The callback makes a candidate instrument current and refreshes the splits grid before
    // Xsplit is read, so the number belongs to that instrument. Without a grid it answers 1, the
    // first zone after the global zone 0.
    const SamplesNavChoice to = ChooseSamplesTarget(
        slot->Sf2File != nullptr, current.SelectedSample, current.SelectedInstrument,
        current.SelectedPreset, [&](RInstData* inst) {
            // The shared selection and the slot's own copy are set together here and in the other
            // jumps, so that the two agree.
            current.SelectedInstrument = slot->SelInstDataA = inst;
            Pages->SplitsUpdate();
            return SplitsForm ? SplitsForm->Xsplit : 1;
        });
    if (to.Instrument) current.SelectedInstrument = slot->SelInstDataA = to.Instrument;
    if (to.Kind == SamplesNavKind::SamplesBranch) {
        const TreeNode* root = models_[size_t(selected_)]->Root(kSamples);
        trees_[size_t(selected_)]->expand(models_[size_t(selected_)]->IndexOf(root));
        // An empty branch has no first child, so its root is selected instead.
        SelectNode(trees_[size_t(selected_)],
                   root->Children.empty() ? root : root->Children.front().get());
    } else if (to.Kind == SamplesNavKind::Sample) {
        // Set before the jump because GotoSample returns without touching the selection when the
        // sample has no node in the tree.
        current.SelectedSample = to.Sample;
        GotoSample(slot, to.Sample, true, true);
    }
}

void TBrelundForm::btnNavInstrsClick() {
    browserActive_ = false;
    TSoundFontData* slot = GetCurrSf2(nullptr);
    if (!slot || !slot->Sf2File) return;
    TBankSelection& current = Selection();
    // Without a current instrument the target has to come from the preset, so the preset's data
    // goes through CheckPresetData before it is searched.
    if (!current.SelectedInstrument && current.SelectedPreset)
        CheckPresetData(current.SelectedPreset);
    RInstData* inst = ChooseInstrumentTarget(current.SelectedInstrument, current.SelectedPreset);
    if (!inst) return;
    GotoInstrument(slot, inst, true);
    // GotoInstruSplit looks only under the focused instrument, so it has to follow GotoInstrument.
    // A negative Xsplit means no split to go to.
    if (SplitsForm && SplitsForm->Xsplit >= 0) GotoInstruSplit(slot, SplitsForm->Xsplit);
}

void TBrelundForm::btnNavPresetsClick() {
    browserActive_ = false;
    TSoundFontData* slot = GetCurrSf2(nullptr);
    if (!slot || !slot->Sf2File) return;
    TBankSelection& current = Selection();
    if (RPresetData* preset =
            ChoosePresetTarget(current.SelectedPreset, current.SelectedInstrument)) {
        // GotoPreset sets the selection only when it moves to another node, so it is set here for
        // the case where the preset is already focused.
        current.SelectedPreset = slot->SelPresetDataA = preset;
        return GotoPreset(slot, preset->Bank, preset->Preset);
    }
    const TreeNode* root = models_[size_t(selected_)]->Root(kPresets);
    const TreeNode* focused = FocusedTreeNode(selected_);
    // With no preset to go to, the kind of the focused node and whether the branch has children
    // decide between staying, the first preset and the branch itself. nNone stands in for no
    // focus.
    switch (ChoosePresetsNode(focused ? focused->Data.iType : nNone, !root->Children.empty())) {
    case PresetsNavNode::Focused:
        return SelectNode(trees_[size_t(selected_)], focused);
    case PresetsNavNode::FirstPreset:
        return SelectNode(trees_[size_t(selected_)], root->Children.front().get());
    case PresetsNavNode::PresetsBranch:
        return SelectNode(trees_[size_t(selected_)], root);
    }
}

} // namespace tv
