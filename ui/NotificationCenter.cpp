/*
 * Keeps a list of shared entries for each name and calls them synchronously. Posting works on a
 * copy of the list, and removal also marks the entry, so observers may register or unregister
 * during a delivery.
 */
#include "ui/NotificationCenter.h"

#include <algorithm>

NotificationCenter& NotificationCenter::DefaultCenter() {
    static NotificationCenter center;
    return center;
}

// Methods of different classes can have the same pointer bytes, so the type is compared too.
bool NotificationCenter::Key::operator==(const Key& other) const {
    return object == other.object && *type == *other.type && std::memcmp(method, other.method, sizeof(method)) == 0;
}

bool NotificationCenter::Contains(const std::string& name, const Key& key) const {
    auto it = observers_.find(name);
    if (it == observers_.end()) return false;
    // Dead entries do not count, so a new object at a destroyed one's address can still register.
    return std::any_of(it->second.begin(), it->second.end(),
                       [&](const auto& entry) { return !entry->alive.expired() && entry->key == key; });
}

void NotificationCenter::Remove(const std::string& name, const Key& key) {
    auto it = observers_.find(name);
    if (it == observers_.end()) return;
    std::erase_if(it->second, [&](const auto& entry) {
        if (entry->key == key || entry->alive.expired()) {
            entry->removed = true;  // a delivery in progress skips it
            return true;
        }
        return false;
    });
}

void NotificationCenter::PostNotification(const Object* sender, const std::string& name, std::any data) {
    auto it = observers_.find(name);
    if (it == observers_.end()) return;
    std::erase_if(it->second, [](const auto& entry) { return entry->alive.expired(); });
    // A called observer may change the list, which would break a loop over it. One added meanwhile
    // waits for the next post.
    const std::vector<std::shared_ptr<Entry>> snapshot = it->second;
    const Notification notification{sender, name, std::move(data)};
    for (const auto& entry : snapshot) {
        // Checked again before each call, since an earlier observer may have removed or destroyed
        // this one.
        if (!entry->removed && !entry->alive.expired()) entry->call(notification);
    }
}

size_t NotificationCenter::ObserverCount(const std::string& name) const {
    auto it = observers_.find(name);
    if (it == observers_.end()) return 0;
    return static_cast<size_t>(std::count_if(it->second.begin(), it->second.end(),
                                             [](const auto& entry) { return !entry->alive.expired(); }));
}
