// The one GLFW window with its OpenGL context, and the fit of the virtual
// screen (800 units wide, 512 in portrait) to whatever framebuffer it has.
#include <GLFW/glfw3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Render.h"
#include "VelkSys.h"

GLFWwindow* window = nullptr;
int isFullscreen = 0;
char GameTitleSys[1024] = {};
std::vector<unsigned char> WhiteBlock;
float ViewScale = 0;
int rw2 = 0, rh2 = 0;
int iBump = 0;
char LastWindowError[1024] = {};

void error_callback(int /*code*/, const char* text) {
    std::fprintf(stderr, "Error: %s\n", text ? text : "");
    // The first complaint names the cause; later ones follow from it.
    if (!LastWindowError[0]) std::snprintf(LastWindowError, sizeof LastWindowError, "%s", text ? text : "");
}

int VelkSys::SysInit(const char* title) {
    std::memset(GameTitleSys, 0, sizeof GameTitleSys);
    size_t n = title ? std::strlen(title) : 0;
    if (n > sizeof GameTitleSys - 1) n = sizeof GameTitleSys - 1;
    if (n) std::memcpy(GameTitleSys, title, n);
    FlushKeys();
    ViewWide = 800;
    TargetScale = 1;
    // The first update records before the first render has measured the
    // window; give it the fit of the 800 x 600 window it is about to get, so
    // that its sizes are finite and its positions centred.
    ViewScale = 2 / ViewWide;
    rw2 = 400;
    rh2 = 300;
    // Registered before glfwInit so that the reason for a failed start-up is
    // caught too.
    LastWindowError[0] = 0;
    glfwSetErrorCallback(error_callback);
    if (!glfwInit()) {
        // Nothing can be opened without GLFW; the caller stops with the reason.
        Debuglog("Initialisation Failed");
        return 0;
    }
    WhiteBlock.assign(256, 255);
    ResetImageSlots();
    std::memset(Keyv, 0, sizeof Keyv);
    std::memset(Touch, 0, sizeof Touch);
    std::memset(Joy, 0, sizeof Joy);
    isFullscreen = 0;
    // A small first window, so that a GL context exists early.
    if (!SetScreen(256, 128)) {
        glfwTerminate();
        return 0;
    }
    // Sound starts between the two windows; without a device the game runs
    // on silently.
    AudioInit();
    LastWindowError[0] = 0;
    if (!SetScreen(800, 600)) {
        AudioClose();
        glfwTerminate();
        return 0;
    }
    InitKeyNames();
    return 1;
}

int VelkSys::SetScreen(int w, int h) {
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    if (window) glfwDestroyWindow(window);
    window = nullptr;
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    if (isFullscreen == 1 && !mode) {
        // Without a video mode there is no size to go full screen at: open
        // a window of the requested size instead.
        Debuglog("No video mode on the primary monitor: staying windowed");
        isFullscreen = 0;
    }
    if (isFullscreen == 0) {
        window = glfwCreateWindow(w, h, GameTitleSys, nullptr, nullptr);
        // Without a video mode the window stays where the system puts it.
        if (window && mode) glfwSetWindowPos(window, mode->width / 2 - w / 2, mode->height / 2 - h / 2);
        Debuglog("Opened Window");
    } else {
        window = glfwCreateWindow(mode->width, mode->height, GameTitleSys, monitor, nullptr);
        // A new full-screen window is not given the focus by itself on every
        // system; the game would otherwise start throttled.
        if (window) glfwFocusWindow(window);
        Debuglog("Opened Fullscreen");
    }
    CanvasWidth = w;
    CanvasHeight = h;
    if (!window) {
        Debuglog("ERRORRZ");
        return 0;
    }
    glfwMakeContextCurrent(window);
    RenderContextChanged();
    glViewport(0, 0, w, h);
    glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_NORMAL);
    glfwSetInputMode(window, GLFW_STICKY_KEYS, GLFW_FALSE);
    glfwSetInputMode(window, GLFW_STICKY_MOUSE_BUTTONS, GLFW_FALSE);
    return 1;
}

// Re-creates the window at w x h (F11, the presets, SetWindow). Every pass draws through the window's
// context: never run on without one. If the new window cannot be made, go
// back to a plain 800 x 600 window; if even that fails there is nothing left
// to show the game in.
void VelkSys::ReplaceWindow(int w, int h) {
    if (SetScreen(w, h)) return;
    isFullscreen = 0;
    if (SetScreen(800, 600)) return;
    std::fprintf(stderr, "%s: the window could not be re-created: %s\n", GameTitleSys, LastWindowError);
    std::exit(EXIT_FAILURE);
}

void VelkSys::WindowHotKeys() {
    if (!FlipFullWanted) FlipLatch = 0;
    if (PresetWide <= 0) PresetLatch = 0;
    if (!window) return;
    if (FlipFullWanted && !FlipLatch) {
        FlipLatch = 1;
        FlipFull();
    }
    if (PresetWide > 0 && PresetHigh > 0 && !PresetLatch) {
        PresetLatch = 1;
        isFullscreen = 0;
        ReplaceWindow(PresetWide, PresetHigh);
    }
}

void VelkSys::FlipFull() {
    isFullscreen = 1 - isFullscreen;
    ReplaceWindow(800, 600);
}

void VelkSys::HiResRender() { glfwMakeContextCurrent(window); }

void VelkSys::Close() {
    // Quitting never waits for the network: the exchange in flight is dropped
    // and its threads get a quarter of a second to finish and be joined.
    URLDataAbandon();
    URLWorkersEnd(250);
    AudioClose();
    Debuglog("Closing OpenGL Window");
    if (window) glfwDestroyWindow(window);
    window = nullptr;
    glfwTerminate();
}

void FitVirtualScreen(float& width, float& height, int& screenWide, int& screenHigh) {
    float w = ASys.ViewWide;
    rw2 = static_cast<int>(w / 2);
    // A pass that could not measure the framebuffer leaves the 4:3 of the
    // window the game asks for.
    float ratio = ASys.Ratio > 0 ? ASys.Ratio : 800.0f / 600.0f;
    float h = ASys.ViewWide / ratio;
    rh2 = static_cast<int>(h / 2);
    // The new width takes effect from the next pass: a change of window
    // shape is fully applied one render tick later.
    ASys.ViewWide = 800;
    ASys.TargetScale = 1;
    if (h > w) {
        ASys.ViewWide = 512;
        ASys.TargetScale = 800.0f / 512.0f;
    }
    iBump = 0;
    if (h > 2 * w) {
        iBump = 1;
        h -= 32;
        rh2 -= 32;
    }
    if (w > 2 * h) {
        iBump = 2;
        w -= 32;
        rw2 -= 32;
    }
    ASys.offx = static_cast<float>(rw2);
    ASys.offy = static_cast<float>(rh2);
    screenWide = static_cast<int>(w);
    screenHigh = static_cast<int>(h);
    ViewScale = 2 / ASys.ViewWide;
    width = w;
    height = h;
}
