// A small real GLFW window whose every tick runs the game's input step
// (PollInput with the default bindings) against real X input, and writes
// what the poll saw to a status file for tests/e2e/input.sh to check.
//
//   e2e_input_probe STATUSFILE OVERSCAN
//
// The window stands in for the game window: 800 x 600, the virtual screen
// fitted to it as the render pass would fit it, with the given overscan
// amount (0 to 1). F4 (or the close button) ends the probe with status 0.
#include <GLFW/glfw3.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "Input.h"
#include "MyGame.h"
#include "VelkSys.h"

static void WriteStatus(const std::string& path, int frame) {
    const float* t = ASys.Touch[0];
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "w");
    if (!f) return;
    std::fprintf(f,
                 "frame=%d focus=%d keyv0=%d keyv5=%d keyv8=%d keyv10=%d keyv98=%d keyv99=%d keyv100=%d "
                 "up=%.3f right=%.3f start=%.3f button1=%.3f button2=%.3f "
                 "mx=%.1f my=%.1f down=%d alt=%d held=%d gamebreak=%d "
                 "debug=%d shots=%d wire=%d keyv66=%d flip=%d preset=%dx%d\n",
                 frame, ASys.Keyv[63], ASys.Keyv[0], ASys.Keyv[5], ASys.Keyv[8], ASys.Keyv[10], ASys.Keyv[98],
                 ASys.Keyv[99], ASys.Keyv[100], ThisGame.Joy(0), ThisGame.Joy(1), ThisGame.Joy(8),
                 ThisGame.Joy(10), ThisGame.Joy(11), t[1], t[2], ThisGame.MouseDown(), ThisGame.MouseDown_Alt(),
                 ThisGame.MouseHeld(), ThisGame.GameBreak, ThisGame.DebugMode, ThisGame.ScreenshotMode, Wireframe,
                 ASys.Keyv[66], ASys.FlipFullWanted, ASys.PresetWide, ASys.PresetHigh);
    std::fclose(f);
    std::rename(tmp.c_str(), path.c_str());
}

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s STATUSFILE OVERSCAN\n", argv[0]);
        return 2;
    }
    std::string status = argv[1];
    float overscan = std::strtof(argv[2], nullptr);

    if (!glfwInit()) {
        std::fprintf(stderr, "glfwInit failed\n");
        return 2;
    }
    GLFWwindow* w = glfwCreateWindow(800, 600, "Input Probe", nullptr, nullptr);
    if (!w) {
        std::fprintf(stderr, "no window\n");
        return 2;
    }
    glfwMakeContextCurrent(w);

    // What the window code and the render pass would set for this window.
    glfwGetFramebufferSize(w, &ASys.CanvasWidth, &ASys.CanvasHeight);
    float ratio = (float)ASys.CanvasWidth / ASys.CanvasHeight;
    ASys.ViewWide = 800;
    ASys.offx = 400;
    ASys.offy = (float)(int)(800 / ratio / 2);
    OverscanScaleX = 1.0f / (1.0f - overscan / 2);
    OverscanScaleY = 1.0f / (1.0f - ratio * overscan / 2);
    ASys.InitKeyNames();
    ASys.ClearInputTables();

    ThisGame.MixJoy = 1;
    ThisGame.DebugMode = 1;
    ThisGame.KeyDefaults();
    FeedFromGLFW = 1;

    // About a minute at most, in case the script driving it dies.
    for (int frame = 1; frame < 6000; frame++) {
        glfwPollEvents();
        ThisGame.PollInput(0);
        WriteStatus(status, frame);
        if (ThisGame.GameBreak) break;
        glClearColor(0.1f, 0.1f, 0.3f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glfwSwapBuffers(w);
        usleep(10000);
    }
    int quit = ThisGame.GameBreak;
    glfwDestroyWindow(w);
    glfwTerminate();
    return quit ? 0 : 1;
}
