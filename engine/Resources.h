#pragma once
// Packaged resources loaded by path ("emoji/1", "sounds/click"): a folder on disk, or entries
// registered in memory (the generated art and sounds).
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class Resources {
public:
    virtual ~Resources() = default;
    virtual std::optional<std::string> Load(const std::string& path) const = 0;
    virtual bool Exists(const std::string& path) const = 0;
};

class MemoryResources : public Resources {
public:
    // Makes an entry's bytes; nullopt when they cannot be made (it logs why).
    using Maker = std::function<std::optional<std::string>()>;

    void Add(const std::string& path, std::string bytes);
    // An entry made when it is first loaded and kept from then on, so that a program pays only
    // for what it shows. One that cannot be made is dropped: it no longer exists.
    void AddMade(const std::string& path, Maker make);
    std::optional<std::string> Load(const std::string& path) const override;
    bool Exists(const std::string& path) const override { return entries_.count(path) != 0; }
    std::vector<std::string> Paths() const;

private:
    struct Entry {
        std::optional<std::string> bytes;
        Maker make;
    };
    mutable std::map<std::string, Entry> entries_;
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
