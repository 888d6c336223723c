// The MIDI writer's save dialog as the main window answers it: the program's own MIDI save
// dialog (created on first use and kept), or the standard one with the older dialog style.
#pragma once
#include "core/core_hooks.h"

#include <optional>
#include <string>

class QWidget;

namespace tv {

std::optional<SaveMidiChoice> AskMidiFileName(QWidget& owner, bool xpMode, const std::string& name,
                                              bool mustSave, int format, bool oldStyle);

} // namespace tv
