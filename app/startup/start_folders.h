// The folders found at start-up: documents, arrangements and temporary files (with the
// relative-drive rule that moves a stored folder onto whichever drive holds it now), the
// usable mount roots and the GM bank.
#pragma once
#include <string>
#include <vector>

namespace tv {

class MemIniFile;

// The mount roots with unusable ones (no file-system information) emptied in place.
std::vector<std::string> GetMountedDrives(const std::vector<std::string>& roots);

// A stored path moved onto the mounted roots: its drive root is cut ("X:\" of a Windows
// path; for a POSIX path every leading part, longest rest first) and each root is tried in
// order. The first existing folder (or file) wins; empty when none.
std::string FindOnMountedRoots(const std::string& stored, const std::vector<std::string>& roots,
                               bool folder);

// The documents folder + "Tonvale/", created when missing; empty without a documents folder.
std::string FindDocFolder(const std::string& documentsFolder);
// $XDG_DOCUMENTS_DIR, else ~/Documents ("/" at the end).
std::string UserDocumentsFolder();
// "Chords.txt" of the document folder when it is there, else of the program folder.
std::string FindChordFileName(const std::string& docFolder, const std::string& appFolder);

// [Files] "TvArr folder" (default docFolder) with "Use relative TvArr folder"; the folder with
// a trailing "/", or empty.
std::string FindArrFolder(const MemIniFile& ini, const std::string& docFolder,
                          const std::vector<std::string>& mountedDrives);
// [Files] "Temp folder" with "Use relative Temp folder", kept only when a file can be written
// there; else the system's temporary folder.
std::string FindTempFolder(const MemIniFile& ini, const std::vector<std::string>& mountedDrives);

// The program folder's "GMGSx.SF2" or "DERIROZI.SF2", else the first of the system's GM
// SoundFonts in systemFolders; empty when none.
std::string FindGmSoundFont(const std::string& appFolder,
                            const std::vector<std::string>& systemFolders);
// Where the system keeps its SoundFonts.
std::vector<std::string> SystemSoundFontFolders();

} // namespace tv
