/*
 * Builds an ISRC text from a stored running number, saving the next one first, so each call uses
 * up a number.
 */
#include "engine/output/isrc.h"

#include "platform/format.h"
#include "platform/ini_file.h"

namespace tv::engine {

std::string NextIsrc(const std::string& settingsFile, const std::string& base) {
    DirectIniFile ini(settingsFile);
    int number = ini.ReadInteger("ISRC", "Next", 1);
    ini.WriteInteger("ISRC", "Next", int64_t(number) + 1);
    return base + Format("-%.5d", number);
}

} // namespace tv::engine
