/*
 * Turns the kinds of the stored undo states into the text of a hint and into the refresh steps
 * that follow an undo. UndoHintText builds the hint from the lines UndoHintLine gives, while
 * FollowUpFor maps a single kind to a set of flags. The functions keep no state and depend on
 * their arguments alone.
 */
#include "editors/soundfont/undo_hint.h"

#include "platform/format.h"

namespace tv {

// Each text starts with its own line break, so the caller can append it directly to the heading or
// to the line before.
std::string UndoHintLine(TUndoActions kind) {
    switch (kind) {
    case TUndoActions::UndoAll:
    case TUndoActions::UndoNewPreset:
        return "\nnew preset";
    case TUndoActions::UndoPastePreset:
        return "\npaste preset";
    case TUndoActions::UndoPasteInstr:
        return "\npaste instrument";
    case TUndoActions::UndoNewInstr:
        return "\nnew instrument";
    case TUndoActions::UndoNewSamples:
        return "\nnew sample";
    case TUndoActions::UndoDelPreset:
        return "\ndelete preset";
    case TUndoActions::UndoDelInstr:
        return "\ndelete instrument";
    case TUndoActions::UndoDelSample:
        return "\ndelete sample";
    case TUndoActions::UndoPurgeUnused:
        return "\npurge unused";
    case TUndoActions::UndoEditInfo:
        return "\nedit info";
    case TUndoActions::UndoEditPreset:
        return "\nedit preset";
    case TUndoActions::UndoEditInstr:
        return "\nedit instrument";
    case TUndoActions::UndoEditSamples:
        return "\nedit samples";
    case TUndoActions::UndoEditSample:
        return "\nedit sample";
    case TUndoActions::UndoEditSplit:
        return "\nedit split";
    case TUndoActions::UndoEditLayer:
        return "\nedit layer";
    // This kind has no text and falls through to the empty result. It still takes up one of the
    // six places in UndoHintText.
    case TUndoActions::UndoEditAllInstr:
        break;
    }
    return {};
}

std::string UndoHintText(const std::vector<TUndoActions>& kinds) {
    if (kinds.empty()) return {};
    constexpr size_t kListed = 6;
    std::string hint = "Undo actions:";
    // Counts back from the end, where the newest state is. With 8 kinds it lists indexes 7 down to
    // 2, and the line below says "and 2 more...".
    for (size_t n = 0; n < kinds.size() && n < kListed; ++n)
        hint += UndoHintLine(kinds[kinds.size() - 1 - n]);
    if (kinds.size() > kListed) hint += Format("\n  and %d more...", int(kinds.size() - kListed));
    return hint;
}

// Flags not set here stay false, so a kind that reaches the default asks for none of these extra
// steps.
UndoFollowUp FollowUpFor(TUndoActions kind) {
    UndoFollowUp f;
    switch (kind) {
    case TUndoActions::UndoPastePreset:
        f.DropGonePreset = true;
        break;
    case TUndoActions::UndoPasteInstr:
    case TUndoActions::UndoNewInstr:
    case TUndoActions::UndoEditSplit:
        // With a remembered index that instrument becomes current; without one the current
        // instrument is cleared. UndoEditInstr sets only the first flag and so leaves the current
        // one alone when there is no index.
        f.InstrumentAtIndex = f.ClearWithoutIndex = true;
        break;
    case TUndoActions::UndoEditInstr:
        f.InstrumentAtIndex = true;
        break;
    case TUndoActions::UndoEditPreset:
    case TUndoActions::UndoEditLayer:
        f.RefreshLayers = true;
        break;
    case TUndoActions::UndoEditInfo:
        f.ShowFileInfo = true;
        break;
    default:
        break;
    }
    return f;
}

} // namespace tv
