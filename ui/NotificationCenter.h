#pragma once
// Named in-process notifications carrying an optional record. An observer is identified by its
// object and method, so registering the same pair twice keeps one registration. Observers that
// are destroyed without unregistering are skipped and dropped. A post reaches the observers
// registered at that moment, before it returns; nothing is queued.
#include <any>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <type_traits>
#include <vector>

#include "engine/Object.h"

struct Notification {
    const Object* sender = nullptr;
    std::string name;
    std::any data;  // the record, or empty

    template <typename T>
    const T* Data() const { return std::any_cast<T>(&data); }
};

class NotificationCenter {
public:
    static NotificationCenter& DefaultCenter();

    template <typename T>
    void AddObserver(T* observer, void (T::*method)(const Notification&), const std::string& name) {
        static_assert(std::is_base_of_v<Object, T>, "observers are engine objects, so their lifetime is known");
        Key key = MakeKey(observer, method);
        if (Contains(name, key)) return;
        auto entry = std::make_shared<Entry>();
        entry->key = key;
        entry->alive = observer->AliveToken();
        entry->call = [observer, method](const Notification& n) { (observer->*method)(n); };
        observers_[name].push_back(std::move(entry));
    }

    template <typename T>
    void RemoveObserver(T* observer, void (T::*method)(const Notification&), const std::string& name) {
        Remove(name, MakeKey(observer, method));
    }

    void PostNotification(const Object* sender, const std::string& name, std::any data = {});
    size_t ObserverCount(const std::string& name) const;
    void Clear() { observers_.clear(); }

private:
    struct Key {
        const void* object = nullptr;
        const std::type_info* type = nullptr;
        unsigned char method[16] = {};
        bool operator==(const Key& other) const;
    };
    struct Entry {
        Key key;
        std::weak_ptr<char> alive;
        std::function<void(const Notification&)> call;
        bool removed = false;
    };

    template <typename T>
    static Key MakeKey(T* observer, void (T::*method)(const Notification&)) {
        static_assert(sizeof(method) <= sizeof(Key::method));
        Key key;
        key.object = observer;
        key.type = &typeid(T);
        std::memcpy(key.method, &method, sizeof(method));
        return key;
    }
    bool Contains(const std::string& name, const Key& key) const;
    void Remove(const std::string& name, const Key& key);

    std::map<std::string, std::vector<std::shared_ptr<Entry>>> observers_;
};
