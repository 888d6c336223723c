// The tag texts a render hands to its encoders (UTF-8; empty = not given). The render fills
// them from the meta-tag settings; each encoder writes the ones its format carries.
#pragma once
#include <string>

namespace tv::engine {

struct TXXXTags {
    std::string TagArtist;
    std::string TagAlbum;
    std::string TagTrack;
    std::string TagCopyright;
    std::string TagGenre;
    std::string TagISRC;
    std::string TagProducer;
};

} // namespace tv::engine
