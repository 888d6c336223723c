// The SoundFont editor in the program: created on first use and kept, shown modally for the
// focused track's bank ("SF2-&Tools"), asked by the bank pool whether it holds a bank, and
// asked to free its banks when the main window closes.
#pragma once

namespace tv {

class TMainForm;
class TSf2Riff;
class TBrelundForm;

// Installs the reload command's editor hook, the close query's FreeSoundFonts and the
// window's creation.
void InstallSoundFontEditorWindows(TMainForm& main);
// The editor, or null before its first use.
TBrelundForm* SoundFontEditor(TMainForm& main);
// The editor's InUse; false before the editor exists.
bool SoundFontEditorInUse(TMainForm& main, const TSf2Riff* bank);

} // namespace tv
