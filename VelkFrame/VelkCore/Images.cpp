// Loading pictures, sprite sheets and fonts into the numbered image slots,
// and the frame queries games make of them.
#include <cstring>

#include "VelkCore.h"
#include "VelkSys.h"

// Builds "<home>/Data/<game>/<name>[.png]" and logs the load. Backslashes in
// the name become "/" so that names written with either separator work.
std::string VelkCore::ImagePath(const string& name, const char* label) {
    string clean = name;
    for (char& ch : clean) {
        if (ch == '\\') ch = '/';
    }
    string line = label;
    line += clean;
    line += ' ';
    Debuglog(line.c_str());

    const size_t len = clean.size();
    const bool hasExt = len >= 4 && (clean.compare(len - 4, 4, ".png") == 0 ||
                                     clean.compare(len - 4, 4, ".Png") == 0 ||
                                     clean.compare(len - 4, 4, ".PNG") == 0);
    string path = home;
    path += "/Data/";
    path += std::to_string(GameNum);
    path += '/';
    path += clean;
    if (!hasExt) path += ".png";
    return path;
}

void VelkCore::LoadImg(int slot, string name, int cell) {
    const string path = ImagePath(name, "Load Image : ");
    // A negative cell would turn into a huge unsigned size; GetPNG refuses 0.
    ASys.GetPNG(slot, path.c_str(), cell > 0 ? unsigned(cell) : 0u);
}

void VelkCore::LoadImgFull(int slot, string name, int cell) { LoadImg(slot, name, cell); }

void VelkCore::LoadFont(int slot, string name) {
    const string path = ImagePath(name, "Load Font  : ");
    ASys.GetPNG(slot, path.c_str(), 32);
    ASys.FontImage = slot;
}
