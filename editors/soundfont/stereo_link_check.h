// The wave editor's stereo link check and relink without windows: what the check reports for a
// loaded sample, and the type rules when the user links two samples or removes a link.
#pragma once
#include <string>

namespace tv {

struct TSf2Riff;
struct RSampleData;

struct LinkCheckResult {
    bool Ran = false;     // false: a mono sample checked quietly (nothing done)
    bool Found = false;   // false: the relink dialog opens
    bool NewLink = false; // a new partner was set: the bank changed
    std::string Status;   // "OK", "*New link*", "*Removed*", "Not found!"
    std::string Text;     // shown as information only when "Find" was pressed
};
// Runs the bank's link search for the sample; find: started by "Find" (mono samples too).
LinkCheckResult CheckStereoLink(TSf2Riff& bank, RSampleData& sample, bool find);

// Links target and chosen both ways and gives them matching left/right types.
void LinkSamples(RSampleData& target, RSampleData& chosen);
// Clears the link of target and of its old partner; both become mono.
void RemoveSampleLink(RSampleData& target);

} // namespace tv
