// GetFileInfo: the file browser's description of a MIDI file, read from the header only.
#include "core/byte_source.h"
#include "core/midi_io.h"
#include "core/smf_signature.h"
#include "platform/format.h"

#include <sys/stat.h>

namespace tv {

// A bad signature gets a sentence of its own, while a header that is cut short or has another
// length gives an empty string, so non-empty text does not mean the file can be read.
std::string GetFileInfo(ByteSource& source) {
    SmfSignature sig = ReadSmfSignature(source);
    if (sig == SmfSignature::NotMidi) return "Not a valid MIDI file";
    if (sig == SmfSignature::BadRiff) return "Tonvale cannot currently read this file structure.";
    uint32_t headerLen, format, tracks;
    if (!ReadBigEndian32(source, headerLen) || headerLen != 6) return {};
    if (!ReadBigEndian16(source, format) || !ReadBigEndian16(source, tracks)) return {};
    std::string text = Format("Midi type %u, num tracks=%u. ", format, tracks);
    if (sig == SmfSignature::Riff) text += " File is RIFF type (RMID).";
    // Formats 1 and 2 add nothing here. A format 0 header with 3 tracks gets the second message.
    if (format == 0) {
        if (tracks < 2)
            text += "File has one single track which will be split into several tracks";
        else
            text += "This file is marked as MIDI Type 0 (=one single track)"
                    "although it contains more than 1 track! It will be read as a MIDI Type 1 "
                    "file.";
    } else if (format >= 3) {
        text += "Cannot read this kind of file!";
    }
    return text;
}

std::string GetFileInfo(const std::string& fileName) {
    struct stat st;
    // stat follows symbolic links, so a link to a regular file passes, while a folder or device is
    // turned away before any open.
    if (stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    FileByteSource source(fileName);
    if (!source.IsOpen()) return {};
    return GetFileInfo(source);
}

} // namespace tv
