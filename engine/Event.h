#pragma once
// A list of listeners invoked in order. Listeners added or removed while the event is being
// invoked take effect from the next invocation. A listener that must end with the object it
// belongs to is added as Bind(owner, fn) (engine/Bind.h).
#include <functional>
#include <vector>

template <typename... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    using Id = int;

    Id AddListener(Listener listener) {
        listeners_.push_back({nextId_, std::move(listener)});
        return nextId_++;
    }
    void RemoveListener(Id id) {
        std::erase_if(listeners_, [id](const Entry& entry) { return entry.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t ListenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        const std::vector<Entry> snapshot = listeners_;
        for (const Entry& entry : snapshot) entry.listener(args...);
    }

private:
    struct Entry {
        Id id;
        Listener listener;
    };
    std::vector<Entry> listeners_;
    Id nextId_ = 1;
};
