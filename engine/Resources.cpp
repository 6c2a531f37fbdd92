#include "engine/Resources.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Log.h"

std::optional<std::string> MemoryResources::Load(const std::string& path) const {
    auto it = entries_.find(path);
    if (it == entries_.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> DirectoryResources::Resolve(const std::string& path) const {
    const std::filesystem::path relative(path);
    if (path.empty() || relative.is_absolute()) return std::nullopt;
    for (const auto& part : relative) {
        if (part == "..") {
            Log::Warning("resource path leaves the resource folder: ", path);
            return std::nullopt;
        }
    }
    return (std::filesystem::path(root_) / relative).string();
}

bool DirectoryResources::Exists(const std::string& path) const {
    auto file = Resolve(path);
    std::error_code error;
    return file && std::filesystem::is_regular_file(*file, error);
}

std::optional<std::string> DirectoryResources::Load(const std::string& path) const {
    auto file = Resolve(path);
    if (!file) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}
