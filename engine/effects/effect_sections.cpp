/*
 * Takes the main reverb settings from the program's ini file, seeds the per-index reverbs with
 * them, and moves reverbs and equalizers to and from an arrangement. SetMainReverb has to come
 * before CreateReverbsAndEqualizers, which copies the values it stored.
 */
#include "engine/effects/effect_sections.h"

#include "engine/effects/equalizer.h"
#include "engine/effects/reverb_settings.h"
#include "engine/render_settings.h"
#include "platform/ini_file.h"

namespace tv::engine {

MainReverbSettings ReadMainReverb(const MemIniFile& programIni) {
    constexpr const char* kSection = "Reveerb";
    MainReverbSettings main;
    main.Amount = programIni.ReadInteger(kSection, "Amount", 60);
    main.RoomSize = programIni.ReadInteger(kSection, "Room size", 3);
    main.RoomWidth = programIni.ReadInteger(kSection, "Room width", 80);
    main.Enabled = programIni.ReadBool(kSection, "Enabled", false);
    main.Damping = programIni.ReadInteger(kSection, "Damping", 10);
    main.Model = programIni.ReadInteger(kSection, "Model", 0);
    return main;
}

void EffectSections::SetMainReverb(const MainReverbSettings& main) {
    main_ = main;
    // Only the model goes live here; amount, room, width and damping wait in main_ until the
    // reverbs are next created.
    LiveValues().ReverbModel = main.Model;
}

void EffectSections::CreateReverbsAndEqualizers(const MemIniFile* arr) {
    InitEQs();
    for (int index = -1; index <= 63; ++index) {
        TReverbSettings& reverb = ReverbSettings(index);
        reverb = TReverbSettings{};
        reverb.Amount = main_.Amount;
        reverb.Room = main_.RoomSize;
        reverb.Width = main_.RoomWidth;
        reverb.Damping = main_.Damping;
        // On whatever main_.Enabled says.
        reverb.Enabled = true;
        // Without an arrangement the reverbs keep these values and the equalizers stay as InitEQs
        // left them.
        if (!arr) continue;
        // Index -1 uses slot 0, index 63 slot 64.
        Equalizers()[size_t(index + 1)].GetFromArrangement(*arr);
        ReadReeverbDataArrangement(reverb, index, *arr);
    }
}

void EffectSections::SaveChannelReverbs(MemIniFile& arr) {
    SaveReeverbDataArrangement(arr);
}

void EffectSections::SaveEqualizers(MemIniFile& arr) {
    for (const TEqualizer& eq : Equalizers())
        eq.SaveInArrangement(arr);
}

} // namespace tv::engine
