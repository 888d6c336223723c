/*
 * Keeps one shared selection, created empty on the first call.
 */
#include "banks/selection.h"

namespace tv {

TBankSelection& Selection() {
    static TBankSelection selection;
    return selection;
}

} // namespace tv
