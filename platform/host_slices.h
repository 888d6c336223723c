// Hosts split into slices by owner: a slice pointer that is null stands for the slice's headless
// default, one shared instance per slice type.
#pragma once

namespace tv {

template <typename Host> Host& HostOr(Host* host) {
    static Host headless;
    return host ? *host : headless;
}

} // namespace tv
