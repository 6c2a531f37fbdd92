#pragma once
// Packaged resources loaded by path ("emoji/1", "sounds/click"): a folder on disk, or entries
// registered in memory (the generated art and sounds).
#include <map>
#include <optional>
#include <string>

class Resources {
public:
    virtual ~Resources() = default;
    virtual std::optional<std::string> Load(const std::string& path) const = 0;
    virtual bool Exists(const std::string& path) const = 0;
};

class MemoryResources : public Resources {
public:
    void Add(const std::string& path, std::string bytes) { entries_[path] = std::move(bytes); }
    std::optional<std::string> Load(const std::string& path) const override;
    bool Exists(const std::string& path) const override { return entries_.count(path) != 0; }

private:
    std::map<std::string, std::string> entries_;
};

// Files under a root folder; a path that would leave the folder is refused.
class DirectoryResources : public Resources {
public:
    explicit DirectoryResources(std::string root) : root_(std::move(root)) {}
    std::optional<std::string> Load(const std::string& path) const override;
    bool Exists(const std::string& path) const override;

private:
    std::optional<std::string> Resolve(const std::string& path) const;
    std::string root_;
};
