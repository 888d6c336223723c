// The wave editor's stereo link commands: the check ("Find", or quietly one timer tick after a
// load) and the relink through the "Audio Samples" dialog, also used by the generator editor.
#pragma once
#include "editors/soundfont/stereo_link_check.h"

namespace tv {

class TBrelundForm;
class TWaveEdit;
struct RSampleData;

// Checks the loaded sample's link; find: "Find" was pressed (texts shown, mono samples
// searched). A failed search opens the relink dialog with its warning. The answer's Status is
// what the status panel shows ("????" after a relink dialog).
LinkCheckResult CheckLinkTool(TBrelundForm& editor, TWaveEdit& wave, bool find);
// Lets the user link target to another sample or remove its link; wave: the wave editor whose
// working headers follow (null when the generator editor asked).
void RelinkSample(TBrelundForm& editor, RSampleData* target, TWaveEdit* wave);

} // namespace tv
