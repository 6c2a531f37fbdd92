#pragma once
// Base of screen objects and components: a liveness token that typed weak references watch,
// so a reference to something destroyed reads as empty instead of dangling.
#include <memory>

class Object {
public:
    Object() : alive_(std::make_shared<char>(0)) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<char>& AliveToken() const { return alive_; }

protected:
    friend class GameObject;
    // Ends every reference to this object before its memory goes.
    void Expire() { alive_.reset(); }

private:
    std::shared_ptr<char> alive_;
};

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) alive_ = target->AliveToken();
    }

    T* Get() const { return alive_.expired() ? nullptr : ptr_; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { *this = Ref(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    std::weak_ptr<char> alive_;
    T* ptr_ = nullptr;
};
