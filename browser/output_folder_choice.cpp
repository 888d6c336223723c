/*
 * Chooses the folder that the output-folder dialog opens with and, when the dialog hides, copies
 * its controls to the render settings and the settings file. Both functions depend on
 * DestFolderType, and "Dest folder name" links them: one stores it and the other reads it back.
 */
#include "browser/output_folder_choice.h"

#include "browser/audio_format_rules.h"
#include "browser/file_name_rules.h"
#include "platform/ini_file.h"

namespace tv {

FolderToShow OutputFolderToShow(const OutputFolderSource& source) {
    FolderToShow show;
    switch (source.DestFolderType) {
    case 0:
        if (source.FavouritesChosen) {
            if (source.FirstFavourite.empty()) {
                // Folder is empty in this result, so the caller must test NothingToPlay before
                // using it.
                show.NothingToPlay = true;
                return show;
            }
            show.Folder =
                browser::WithoutTrailingSeparators(browser::FolderPart(source.FirstFavourite));
        } else {
            show.Folder = source.BrowserFolder;
        }
        break;
    case 1:
        show.Folder = source.ArrPath;
        break;
    default:
        show.Folder = source.IniFileName.empty()
                          ? source.ArrPath
                          : DirectIniFile(source.IniFileName)
                                .ReadString("Audio Output", "Dest folder name", source.ArrPath);
        break;
    }
    return show;
}

void StoreOutputFolderChoice(const OutputFolderControls& c, AudioOutputChoice& out,
                             const std::string& iniFile) {
    out.OutputFolder = c.Folder;
    out.DestFolderType = c.DestFolderType;
    out.SkipConverted = c.SkipConverted;
    out.VBRPreset = c.VbrIndex;
    out.OutputFormat = c.Format;
    // The sample format buttons alone do not decide the depth; the output format has a say too.
    out.OutputBitDepth = browser::BitDepthFor(c.Format, c.WaveBitDepth);
    out.NormalizeMaxPeak = c.MaxPeak;
    out.BitRate = browser::BitRateKbps(c.BitRateIndex);
    if (iniFile.empty()) return;
    DirectIniFile ini(iniFile);
    ini.WriteBool("Audio Output", "Skip converted", c.SkipConverted);
    ini.WriteInteger("Audio Output", "Dest folder type", c.DestFolderType);
    // Types 0 and 1 leave the stored name alone, so an earlier type 2 folder is still there when
    // that type is chosen again.
    if (c.DestFolderType == 2) ini.WriteString("Audio Output", "Dest folder name", c.Folder);
    ini.WriteInteger("Audio Output", "Audio type", c.Format);
    ini.WriteInteger("Audio Output", "VBR type", c.VbrIndex);
    // The file keeps the list index, while out.BitRate holds the rate in kbit/s that belongs to
    // it.
    ini.WriteInteger("Audio Output", "Bit rate", c.BitRateIndex);
}

} // namespace tv
