// Opening an effect for a chain: a free open object of the same library is handed out again;
// a missing library is looked for among the registered ones; the other bitness goes through
// the bridge. The new object is numbered among the objects of its library and kept in
// VSTPlugins(). Window thread only.
#pragma once
#include <string>

namespace tv {

class TPluginRegistry;
class TVSTPlugin;

// The object for the library, or nullptr when no file or bridge is there. opened tells
// whether a new object was opened (which then still needs its editor window).
TVSTPlugin* OpenChainEffect(TPluginRegistry& registry, std::string fileName, int sampleRate,
                            bool& opened);

} // namespace tv
