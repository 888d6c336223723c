// The editor pages with the splits grid docked: the grid answers the refill and the split
// selection (and loads the generator editor); everything else is the generator editor's.
#pragma once
#include "editors/soundfont/ui/generator_pages.h"

namespace tv {

class TSplitsForm;

class SplitsPages : public GeneratorPages {
public:
    SplitsPages(TIgenEditForm& generators, TSplitsForm& splits)
        : GeneratorPages(generators), splits_(splits) {}

    void SplitsUpdate() override;
    void SelectSplit(int split) override;

private:
    TSplitsForm& splits_;
};

} // namespace tv
