/*
 * Serves resource bytes by path from memory or from a folder. A memory entry holds either its
 * bytes or a maker that Load runs on first use and replaces with the result. Folder access goes
 * through Resolve, for Load and Exists alike, before the disk is touched.
 */
#include "engine/Resources.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Log.h"

void MemoryResources::Add(const std::string& path, std::string bytes) { entries_[path] = {std::move(bytes), nullptr}; }

// The entry counts as existing from now on, though its maker has not run yet.
void MemoryResources::AddMade(const std::string& path, Maker make) { entries_[path] = {std::nullopt, std::move(make)}; }

std::optional<std::string> MemoryResources::Load(const std::string& path) const {
    auto it = entries_.find(path);
    if (it == entries_.end()) return std::nullopt;
    Entry& entry = it->second;
    if (!entry.bytes) {
        // The maker goes first: an entry is made once, whatever happens.
        const Maker make = std::move(entry.make);
        // A moved-from std::function has an unspecified state, so it is emptied explicitly.
        entry.make = nullptr;
        std::optional<std::string> made = make ? make() : std::nullopt;
        if (!made) {
            entries_.erase(path);
            return std::nullopt;
        }
        entry.bytes = std::move(made);
    }
    return entry.bytes;
}

std::vector<std::string> MemoryResources::Paths() const {
    std::vector<std::string> paths;
    paths.reserve(entries_.size());
    for (const auto& [path, entry] : entries_) paths.push_back(path);
    return paths;
}

// Compares whole path components: "a..b" passes, while "a/../b" is refused although it would stay
// inside. Absolute paths are refused because joining one would replace the root.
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
    // With an error code the check reports false on failure instead of throwing.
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
    // An empty file gives an empty string, not nullopt.
    return bytes.str();
}
