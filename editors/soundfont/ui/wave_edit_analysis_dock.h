// The wave editor's analysis groups: the calculated root key with its spectrum in the wave
// area, the pitch change and the equalizer, docked into the editor's AnalysisArea. Their
// controls become the editor's, so its load, tuning and link rules drive them.
#pragma once

namespace tv {

class TBrelundForm;
class TWaveEdit;
class TWaveView;

void DockAnalysisTools(TBrelundForm& editor, TWaveEdit& edit, TWaveView& view);

} // namespace tv
