// Linked into every program of the sanitizer build only.
//
// Mesa's software driver (swrast_dri.so) keeps a few blocks reachable only
// from its own static data and is unloaded when the window system shuts
// down. LeakSanitizer runs after that, finds the blocks unreachable and, as
// the code that made them is gone, cannot even name it, so no suppression
// can match. Loading the driver once more with RTLD_NODELETE keeps it mapped
// to the end: the blocks stay reachable and the report stays clean. A plain
// GLFW program that draws one triangle shows the same two 56-byte "leaks"
// without it and none with it.
#include <dlfcn.h>

extern "C" void quellor_keep_gl_driver() {}

namespace {

struct KeepDriver {
    KeepDriver() {
#ifdef QUELLOR_GL_DRIVER
        // Missing on a machine with another driver: then nothing to keep.
        dlopen(QUELLOR_GL_DRIVER, RTLD_LAZY | RTLD_GLOBAL | RTLD_NODELETE);
#endif
    }
} keep;

}  // namespace
