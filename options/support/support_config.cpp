/*
 * Builds the settings at the first Support() call; later calls return the same changeable object.
 */
#include "options/support/support_config.h"

namespace tv {

SupportConfig& Support() {
    static SupportConfig config{TONVALE_SUPPORT_SERVER, TONVALE_SUPPORT_WEB_PAGE,
                                TONVALE_SUPPORT_MAIL, TONVALE_SUPPORT_PUBLIC_KEY, ""};
    return config;
}

} // namespace tv
