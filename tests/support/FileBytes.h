// Reading a whole file in the tests, and where the asset generator the tool
// tests run was built.
#pragma once

#include <cstdio>
#include <string>

// The file's bytes; empty when it cannot be opened, which *ok (when given)
// tells apart from an empty file.
inline std::string ReadBytes(const std::string& path, bool* ok = nullptr) {
    std::string bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (ok) *ok = f != nullptr;
    if (!f) return bytes;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    std::fclose(f);
    return bytes;
}

#ifdef QUELLOR_BUILD_DIR
// The build's quellor-assetgen.
inline std::string AssetgenProgram() { return std::string(QUELLOR_BUILD_DIR) + "/quellor-assetgen"; }
#endif
