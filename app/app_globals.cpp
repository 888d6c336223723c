/*
 * Holds the one shared AppGlobals, built on the first App() call.
 */
#include "app/app_globals.h"

namespace tv {

AppGlobals& App() {
    static AppGlobals globals;
    return globals;
}

} // namespace tv
