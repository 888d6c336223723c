/*
 * Passes refills and split selections straight on to the docked splits form.
 */
#include "editors/soundfont/ui/splits_pages.h"

#include "editors/soundfont/ui/splits_form.h"

namespace tv {

void SplitsPages::SplitsUpdate() {
    splits_.SplitsUpdate();
}

void SplitsPages::SelectSplit(int split) {
    splits_.SelectSplit(split);
}

} // namespace tv
