// The engine's one-time set-up that the program does before its windows: lookup tables, the
// 65 reverbs of both kinds and the 65 equalizers. A second call does nothing.
#pragma once

namespace tv {

void InitializeUnits();

} // namespace tv
