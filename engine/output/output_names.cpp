/*
 * Builds the names under which a render's outputs are created. ChannelFileName joins the base
 * name, the tag from ChannelFileTag and the closing "].wav"; the tag starts with the bus or
 * channel number and, with long names, goes on with instrument or bank and preset names.
 */
#include "engine/output/output_names.h"

#include "platform/format.h"

#include <filesystem>

namespace tv::engine {

namespace {

int Shown(int channel, bool channelNumbers) {
    return channelNumbers ? channel + 1 : channel;
}

// The bank's file name without folder, its extension replaced by ",".
std::string BankPart(const std::string& bankFile) {
    std::filesystem::path p(bankFile);
    std::string name = p.filename().string();
    if (p.has_extension()) name.resize(name.size() - p.extension().string().size());
    return name + ",";
}

} // namespace

std::string ChannelFileTag(const ChannelNameInput& in) {
    // A bus number takes precedence over the channel. Channel 2 gives "[CHL03" when channels count
    // from 1 and "[CHL02" otherwise.
    std::string tag = in.vstBus > 0 ? Format("[BUS%.2d", in.vstBus)
                                    : Format("[CHL%.2d", Shown(in.channel, in.channelNumbers));
    if (!in.longNames) return tag;
    using Source = ChannelNameInput::Source;
    if (in.source == Source::VstInstrument) {
        if (!in.hasInstrumentSlot) return tag;
        for (int k : in.otherChannels)
            tag += Format("+%.2d", Shown(k, in.channelNumbers));
        tag += ",VSTI;" + in.instrumentName;
    } else if (in.source == Source::SoundFont) {
        tag += "," + BankPart(in.bankFile) + in.presetName;
        if (in.vstBus > 0)
            for (const auto& name : in.busPresetNames)
                tag += "+" + name;
    }
    // Instrument and preset names are free text, so a "/" in them would otherwise split the path.
    return ReplaceFileNameChars(tag);
}

std::string ChannelFileName(const std::string& baseName, const ChannelNameInput& in) {
    std::filesystem::path p(baseName);
    // Only the tag has its characters replaced; the base name keeps its folder separators.
    p.replace_extension();
    return p.string() + ChannelFileTag(in) + "].wav";
}

std::string ReplaceFileNameChars(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // Working byte by byte does not break UTF-8 text, since the replaced characters are ASCII and
    // bytes of longer sequences are 0x80 or above.
    for (char c : text) {
        switch (c) {
        case '*':
            out += "\u00a4";
            break;
        case ':':
            out += ';';
            break;
        case '?':
            out += "\u00bf";
            break;
        case '"':
            out += '~';
            break;
        case '\\':
            out += '_';
            break;
        case '/':
            out += '#';
            break;
        case '<':
            out += "\u00ab";
            break;
        case '>':
            out += "\u00bb";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string OutputCreateName(const std::string& name, int channel, bool normalize) {
    std::string n = name.empty() ? Format("Chnl %d.wav", channel) : name;
    // ".raw" goes after the existing extension, so "song.wav" becomes "song.wav.raw" and
    // WriteNormalizedFile gets the final name back by cutting four characters.
    return normalize ? n + ".raw" : n;
}

std::string OutputBaseName(const std::string& name) {
    return std::filesystem::path(name).has_extension() ? name : name + ".wav";
}

} // namespace tv::engine
