// The MIDI path in the main window's caption, shortened in the middle to fit beside the
// arrangement part: the window width minus that part's text width minus 250 pixels, and at
// most 260 characters.
#pragma once
#include <string>

class QFontMetrics;

namespace tv {

std::string CompactCaptionPath(const QFontMetrics& metrics, int windowWidth,
                               const std::string& path, const std::string& arrPart);

} // namespace tv
