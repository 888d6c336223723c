/*
 * Keeps the program's single hook set, built on first call.
 */
#include "banks/save_hooks.h"

namespace tv {

TBankSaveHooks& BankSaveHooks() {
    static TBankSaveHooks hooks;
    return hooks;
}

} // namespace tv
