// The system clipboard's text through Qt (the X11 CLIPBOARD selection under X).
#pragma once
#include "editors/midi/text_clipboard.h"

namespace tv {

TextClipboard& SystemClipboard();

} // namespace tv
