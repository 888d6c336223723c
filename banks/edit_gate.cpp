/*
 * Relays the pool host's render state as a yes or no, logging only refusals.
 */
#include "banks/edit_gate.h"

#include "banks/sf2_pool.h"
#include "platform/log.h"

namespace tv {

bool BankEditsLocked(const char* edit) {
    if (!Sf2Pool().Host().RenderRunning()) return false;
    ods("%s: not while a song render runs", edit);
    return true;
}

} // namespace tv
