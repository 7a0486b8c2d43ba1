// PNG files into an image slot: GetPNG (lodepng, then the single frame or
// sheet packing) with the cell most of the game's images use, and the
// packing again with other cells the game uses and with the picture's own
// width (one frame).
#include <lodepng.h>

#include <vector>

#include "FuzzFile.h"
#include "Images.h"
#include "VelkSys.h"

namespace {

// Mutations almost always break a chunk's CRC, and lodepng stops at the first
// bad one: every chunk gets a correct CRC again, so that changed sizes, colour
// types and the like reach the decoder and the packing behind it.
std::vector<unsigned char> WithGoodCrcs(const uint8_t* data, size_t size) {
    std::vector<unsigned char> png(data, data + size);
    if (png.size() < 8 + 12) return png;
    unsigned char* end = png.data() + png.size();
    for (unsigned char* chunk = png.data() + 8; chunk + 12 <= end;) {
        const size_t length = lodepng_chunk_length(chunk);
        if (length > size_t(end - chunk) - 12) break;
        lodepng_chunk_generate_crc(chunk);
        chunk += length + 12;
    }
    return png;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* raw, size_t rawSize) {
    static const std::string path = FuzzPath("in.png");
    const std::vector<unsigned char> png = WithGoodCrcs(raw, rawSize);
    const unsigned char* data = png.data();
    const size_t size = png.size();
    if (!PutFile(path, data, size)) return 0;
    ASys.GetPNG(3, path.c_str(), 32);

    // The same pixels with other cells, when they decode at a size that
    // packing could take at all (the file reader refuses larger ones).
    unsigned w = 0, h = 0;
    lodepng::State state;
    if (lodepng_inspect(&w, &h, &state, data, size) != 0 || w > 4096 || h > 4096) return 0;
    std::vector<unsigned char> pixels;
    if (lodepng::decode(pixels, w, h, data, size, LCT_RGBA, 8) != 0) return 0;
    if (pixels.size() < size_t(w) * h * 4) __builtin_trap();
    for (unsigned cell : {8u, 64u, 504u, w}) InstallImage(4, pixels.data(), w, h, cell, 800);
    return 0;
}
