/*
 * Searches a fixed list of Linux font folders, where the first match wins, and loads the whole
 * file into a string.
 */
#include "engine/render/FontFiles.h"

#include <filesystem>
#include <fstream>

std::string FontFiles::Find(bool bold) {
    const char* file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    for (const char* folder : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF",
                               "/usr/local/share/fonts"}) {
        // With an error_code, a folder that cannot be read counts as no match instead of throwing.
        std::error_code error;
        const std::filesystem::path path = std::filesystem::path(folder) / file;
        if (std::filesystem::is_regular_file(path, error)) return path.string();
    }
    return {};
}

std::string FontFiles::Read(bool bold) {
    const std::string path = Find(bold);
    if (path.empty()) return {};
    // Opened at its end, so that tellg gives the file's size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    std::string bytes(static_cast<size_t>(in.tellg()), '\0');
    in.seekg(0);
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return {};
    return bytes;
}
