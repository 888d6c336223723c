// The override table's view of the program: the default and fallback SoundFonts, and the
// plug-ins of its VST rows, opened through the plug-in registry with an editor window each
// (marked as the table's), their programs and program files, and the editor's check boxes.
#pragma once
#include "banks/override_table.h"

namespace tv {

class TMainForm;
class TVSTPlugin;

class AppOverrideHost : public OverrideHost {
public:
    explicit AppOverrideHost(TMainForm& main) : main_(main) {}
    std::string DefSf2FileName() override;
    std::string FallbackSf2FileName() override;
    int32_t OpenVsti(const std::string& library, uint8_t& program, bool forceChannel0,
                     bool lockProgram) override;
    // The row's tracks let go of the plug-in, which is freed with its editor window (kept
    // while a render or the live engine runs).
    void CloseVsti(const TBanksPresets& row) override;
    uint32_t VstUniqueId(const TBanksPresets& row) override;
    bool LoadVstProgram(const TBanksPresets& row, const std::string& file) override;
    bool SaveVstProgram(const TBanksPresets& row, const std::string& file) override;
    bool VstEditorFlags(const TBanksPresets& row, bool& force0, bool& lock) override;

private:
    TMainForm& main_;
};

// The open plug-in of a VST row (its library and instance), or null.
TVSTPlugin* OverridePlugin(TMainForm& main, const TBanksPresets& row);
// A row's stored program, or the plug-in's first when the stored one lies beyond its list.
int ProgramInRange(const TVSTPlugin& plugin, int program);
// A plug-in's four-character unique id read as a little-endian number.
uint32_t LittleEndianId(const std::string& fourChars);

} // namespace tv
