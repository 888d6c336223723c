// The track set after the MIDI tracks: layer and audio tracks from the arrangement, the
// effect chains, the alternatives, the reverbs and equalizers.
#include "core/arrangement_keys.h"
#include "core/arrangement_menu.h"
#include "core/common.h"
#include "core/layer_tracks.h"
#include "core/open_steps.h"
#include "core/song.h"
#include "core/track_keys.h"
#include "platform/file_util.h"

#include <algorithm>

namespace tv {
namespace {

// The predicate has an effect of its own: it recreates each entry's effect once, and entries whose
// effect can't be recreated leave the chain. The others keep their order.
void FilterChain(EffectChain& chain, const DocumentHost& host) {
    std::erase_if(chain,
                  [&host](const EffectEntry& e) { return !host.PluginsHost().RecreateEffect(e); });
}

void RecreateEffectChains(OpenContext& ctx) {
    SongSettings& s = ctx.settings;
    FilterChain(s.PreProcChain, ctx.host);
    FilterChain(s.MainBusChain, ctx.host);
    for (EffectChain& chain : s.BusChains)
        FilterChain(chain, ctx.host);
}

// [Alternatives]: stale entries are dropped, the others offered in the menu.
void AddAlternatives(OpenContext& ctx) {
    MemIniFile& arr = *ctx.arr;
    if (!arr.SectionExists("Alternatives")) return;
    const auto entries = arr.ReadSectionValues("Alternatives");
    ctx.host.ViewsHost().EnableRemoveAlternative(!entries.empty());
    ctx.settings.Alternatives.clear();
    for (const auto& [key, value] : entries) {
        std::string path = value;
        // Only a bare file name is tried again in the arrangement folder; a path with a separator
        // is taken as it stands.
        if (!path.empty() && !FileExists(path) && path.find_first_of("/\\") == std::string::npos)
            path = Common().ArrFolder + path;
        // An entry naming the open arrangement itself is dropped like a missing file. The key is
        // deleted in memory here, and arrModified records that the arrangement now differs.
        if (path.empty() || !FileExists(path) || SameFileName(path, ctx.doc.ArrFileName)) {
            arr.DeleteKey("Alternatives", key);
            ctx.arrModified = true;
            continue;
        }
        ctx.settings.Alternatives.push_back(path);
        ctx.host.ViewsHost().AddAlternativeMenuItem(MenuCaption(path), path);
    }
}

// A free layer channel: 32..63, else `fallback`.
int LayerChannel(int fallback) {
    const int chnl = GetNextFreeMidiChnl(2);
    return chnl < 0 ? fallback : chnl;
}

void AddLayerTracks(OpenContext& ctx, int layers) {
    SongGlobals& song = Song();
    // With 10 MIDI tracks and 3 layers, the layers become tracks 11 to 13 and count is 13.
    const int first = song.NumMidiTracks + 1;
    const int count = song.NumMidiTracks + layers;
    for (int t = first; t <= count; ++t) {
        DefaultTrack(t);
        // The track is counted before its parent is checked, so a layer with an unusable parent
        // stays as a default track and the tracks after it keep their numbers.
        song.NumTracks = t;
        const int p = ReadParentTrack(*ctx.arr, ctx.version, t);
        if (p <= 0 || p >= count || p == t) continue;
        const TrackInfoRec& parent = song.TrackInfo[static_cast<size_t>(p)];
        // Layers of a drum track share channel 25, which is 16 + 9 and so has the drum channel's
        // low four bits. Others take a free channel, or 15 when none is left.
        const int chnl = IsDrumChannel(parent.DefMidiChnl) ? 25 : LayerChannel(15);
        InitLayerTrack(t, p, chnl, ctx.host);
    }
}

void AddAudioTracks(OpenContext& ctx, int audio) {
    SongGlobals& song = Song();
    // Audio tracks follow whatever NumTracks counts so far, so the layers must be in place first.
    // The start is fixed here because the loop raises NumTracks.
    const int first = song.NumTracks + 1;
    for (int t = first; t < first + audio; ++t) {
        DefaultTrack(t);
        song.NumTracks = t;
        TrackInfoRec& ti = song.TrackInfo[static_cast<size_t>(t)];
        const int chnl = LayerChannel(0);
        ti.MidiChnl = ti.DefMidiChnl = static_cast<int8_t>(chnl);
        SetAudioTrack(t, ReadAudioDataFile(*ctx.arr, ctx.version, t), ctx.noMessages);
        ctx.host.ViewsHost().TrackCreated(t);
    }
}

} // namespace

// Expects the MIDI tracks to be read and counted. A live-input arrangement gets no layer or audio
// tracks but still has its effect chains and alternatives restored.
void BuildTrackSet(OpenContext& ctx) {
    SongGlobals& song = Song();
    int layers = 0, audio = 0;
    if (ctx.arr && !ctx.doc.LiveInputArrangement) {
        // No more than 255 tracks in all.
        const int room = 255 - song.NumMidiTracks;
        // Layers take their share first: 250 MIDI tracks leave room for 5, so a request for 3
        // layers and 4 audio tracks gives 3 and 2.
        layers = std::clamp(ctx.arr->ReadInteger("Arrangement", "Num Layer Tracks", 0), 0, room);
        audio = std::clamp(ctx.arr->ReadInteger("Arrangement", "Num Audio Tracks", 0), 0,
                           room - layers);
    }
    ctx.doc.MidiChnlToVSTBus.fill(0);
    ctx.host.SectionsHost().CreateReverbsAndEqualizers(ctx.arr.get());
    // Without an arrangement there are no stored chains, tracks or alternatives, so the default
    // chains finish the job.
    if (!ctx.arr) {
        ctx.host.PluginsHost().LoadDefaultEffectChains();
        return;
    }
    RecreateEffectChains(ctx);
    if (layers > 0) AddLayerTracks(ctx, layers);
    if (audio > 0) AddAudioTracks(ctx, audio);
    AddAlternatives(ctx);
}

} // namespace tv
