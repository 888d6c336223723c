/*
 * Gives access to the song's text and lyric pools by index. An index outside the pool is no error:
 * reads return a placeholder or empty text, and writes are dropped.
 */
#include "core/midi_io.h"

namespace tv {

TMidiIO::TMidiIO() = default;

std::string TMidiIO::GetMessage(int64_t pointr) const {
    if (pointr < 0 || pointr >= static_cast<int64_t>(TextMessages.size())) return "??";
    return TextMessages[static_cast<size_t>(pointr)].Text;
}

std::string TMidiIO::GetLyrics(int64_t pointr) const {
    if (pointr < 0 || pointr >= static_cast<int64_t>(LyricsText.size())) return {};
    return LyricsText[static_cast<size_t>(pointr)].Text;
}

void TMidiIO::SetMessage(int64_t pointr, const std::string& txt) {
    if (pointr < 0 || pointr >= static_cast<int64_t>(TextMessages.size())) return;
    TextMessages[static_cast<size_t>(pointr)].Text = txt;
}

int TMidiIO::NewMessage(const std::string& txt) {
    // The entry starts without an owning event; its index is 0 in an empty pool.
    TextMessages.push_back({txt, nullptr});
    return static_cast<int>(TextMessages.size()) - 1;
}

} // namespace tv
