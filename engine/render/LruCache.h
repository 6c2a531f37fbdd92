#pragma once
// A bounded map that forgets the least recently used entries first, when it holds more than
// `maxEntries` entries or more than `maxCost` in total (bytes of texture memory, say).
#include <cstddef>
#include <iterator>
#include <list>
#include <map>
#include <utility>

template <typename Key, typename Value>
class LruCache {
public:
    LruCache(size_t maxEntries, size_t maxCost) : maxEntries_(maxEntries), maxCost_(maxCost) {}

    // The entry for `key`, now the most recently used; nullptr when absent.
    Value* Find(const Key& key) {
        auto found = index_.find(key);
        if (found == index_.end()) return nullptr;
        entries_.splice(entries_.begin(), entries_, found->second);
        return &found->second->value;
    }

    // Adds or replaces the entry for `key`, then forgets old entries until the bounds hold again;
    // the new entry itself stays even when it alone is over the cost bound.
    Value& Insert(const Key& key, Value value, size_t cost) {
        Erase(key);
        entries_.push_front(Entry{key, std::move(value), cost});
        index_.emplace(key, entries_.begin());
        cost_ += cost;
        while (entries_.size() > 1 && (entries_.size() > maxEntries_ || cost_ > maxCost_)) {
            cost_ -= entries_.back().cost;
            index_.erase(entries_.back().key);
            entries_.pop_back();
        }
        return entries_.front().value;
    }

    void Erase(const Key& key) {
        auto found = index_.find(key);
        if (found == index_.end()) return;
        cost_ -= found->second->cost;
        entries_.erase(found->second);
        index_.erase(found);
    }

    // Forgets every entry whose key `remove` holds true for.
    template <typename Predicate>
    void EraseIf(Predicate remove) {
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (!remove(it->key)) {
                ++it;
                continue;
            }
            cost_ -= it->cost;
            index_.erase(it->key);
            it = entries_.erase(it);
        }
    }

    void Clear() {
        index_.clear();
        entries_.clear();
        cost_ = 0;
    }

    size_t Size() const { return entries_.size(); }
    size_t Cost() const { return cost_; }

private:
    struct Entry {
        Key key;
        Value value;
        size_t cost;
    };

    size_t maxEntries_;
    size_t maxCost_;
    size_t cost_ = 0;
    std::list<Entry> entries_;
    std::map<Key, typename std::list<Entry>::iterator> index_;
};
