/*
 * Holds one hook for callStreamHook; setting another replaces it, null disables it.
 */
#include "stream_io.h"

namespace orbel {

namespace {

StreamHook g_hook = nullptr;

} // namespace

void setStreamHook(StreamHook hook)
{
    g_hook = hook;
}

void callStreamHook()
{
    if (g_hook != nullptr) {
        g_hook();
    }
}

} // namespace orbel
