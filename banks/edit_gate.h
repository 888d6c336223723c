// The gate of the bank edits that free or move objects: render threads read banks without
// locks, so while a song render runs such an edit changes nothing and returns its failure value.
// (Before such an edit the caller has the live engine release its notes and drop its channel
// presets.)
#pragma once

namespace tv {

// True while a song render runs (the pool host's answer); the refused edit is logged by name.
bool BankEditsLocked(const char* edit);

} // namespace tv
