/*
 * Keeps a process-wide map from path to living picture and a list of callbacks for pictures that
 * go. Picture adds itself on construction and removes itself on destruction; removal erases the
 * entry first and then calls the listeners, so a lookup made by a listener no longer finds that
 * path.
 */
#include "engine/PictureRegistry.h"

#include <map>
#include <utility>
#include <vector>

namespace {
struct Registry {
    // The transparent comparator lets Find search by string_view without building a string. The
    // pointers do not own their pictures.
    std::map<std::string, const Picture*, std::less<>> pictures;
    std::vector<std::pair<PictureRegistry::ListenerId, std::function<void(const std::string&)>>> listeners;
    PictureRegistry::ListenerId nextListener = 1;
};

// Never destroyed: pictures held by other statics may go after it would have.
Registry& Current() {
    static Registry* registry = new Registry;
    return *registry;
}
}  // namespace

const Picture* PictureRegistry::Find(std::string_view path) {
    const auto& pictures = Current().pictures;
    auto it = pictures.find(path);
    return it == pictures.end() ? nullptr : it->second;
}

size_t PictureRegistry::Count() { return Current().pictures.size(); }

PictureRegistry::ListenerId PictureRegistry::AddReleaseListener(std::function<void(const std::string&)> released) {
    Registry& registry = Current();
    // Ids count upwards and are not handed out again after removal, so removing a stale id does
    // nothing.
    const ListenerId id = registry.nextListener++;
    registry.listeners.emplace_back(id, std::move(released));
    return id;
}

void PictureRegistry::RemoveReleaseListener(ListenerId id) {
    auto& listeners = Current().listeners;
    std::erase_if(listeners, [id](const auto& entry) { return entry.first == id; });
}

void PictureRegistry::Add(const std::string& path, const Picture* picture) { Current().pictures[path] = picture; }

void PictureRegistry::Remove(const std::string& path) {
    Registry& registry = Current();
    registry.pictures.erase(path);
    // A listener may add or remove listeners while it hears.
    const auto listeners = registry.listeners;
    // The loop runs over the copy: a listener removed during it is still called this time, and one
    // added hears from the next release.
    for (const auto& [id, released] : listeners) released(path);
}
