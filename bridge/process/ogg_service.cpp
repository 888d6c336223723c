/*
 * Turns one request's path into a decoded sample file and answers success only when that file
 * exists.
 */
#include "bridge/process/ogg_service.h"

#include "banks/ogg_extract.h"
#include "core/file_types.h"
#include "platform/file_util.h"
#include "platform/log.h"

#include <algorithm>
#include <string>

namespace tv {

std::int64_t ServeOggToWav(const Frame& request) {
    const std::string ogg(request.payload.begin(), request.payload.end());
    // C file functions would end the path at an embedded zero byte and so open another file.
    if (ogg.empty() || std::find(ogg.begin(), ogg.end(), '\0') != ogg.end()) return 0;
    ods("oggfile=" + ogg);
    if (!FileExists(ogg)) return 0;
    const std::string wav = ChangeFileExt(ogg, ".wav");
    if (FileExists(wav)) return 1;
    if (ExtractOgg(ogg, wav) && FileExists(wav)) return 1;
    ods("Reading SFZ-file: Could not convert OGG to WAV!");
    return 0;
}

} // namespace tv
