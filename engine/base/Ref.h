// Lifetime of engine objects: intrusive reference counting.
//
// Every node, action, listener and texture is a Ref. A new object starts with
// one reference owned by whoever created it. The usual way to create one is
// eng::make<T>(...), which hands that first reference to the end-of-frame
// pool: an object that nobody retains by the end of the frame (added to a
// parent, run as an action, kept in a RefPtr) is released then.
//
//  - RefPtr<T>  an owning pointer (retain on copy, release on destruction).
//  - WeakRef<T> a checkable handle: get() answers null once the object is gone.
//
// Main thread only; the counts are plain integers.
#pragma once

#include <cassert>
#include <memory>
#include <utility>
#include <vector>

namespace eng {

class Ref {
public:
    Ref(Ref const&) = delete;
    Ref& operator=(Ref const&) = delete;

    void retain() { ++refs_; }
    void release();
    // Hands one reference to the end-of-frame pool.
    Ref* autorelease();
    int referenceCount() const { return refs_; }

protected:
    Ref() = default;
    // Protected: objects die through release(), never on the stack or by delete.
    virtual ~Ref();

private:
    template <class T> friend class WeakRef;
    std::shared_ptr<Ref*> const& aliveFlag();

    int refs_ = 1;
    std::shared_ptr<Ref*> alive_; // created on the first WeakRef; cleared when the object dies
};

// Creates an object whose first reference belongs to the end-of-frame pool.
template <class T, class... Args>
T* make(Args&&... args) {
    T* object = new T(std::forward<Args>(args)...);
    object->autorelease();
    return object;
}

// The end-of-frame pool. The director drains it after every frame.
namespace AutoreleasePool {
void add(Ref* object);
// Releases every pooled reference (objects pooled while draining wait for the next drain).
void drain();
size_t size();
} // namespace AutoreleasePool

template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }
    RefPtr(RefPtr const& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    RefPtr(RefPtr<U> const& o) : RefPtr(o.get()) {}
    ~RefPtr() { if (p_) p_->release(); }

    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(RefPtr const& o) const { return p_ == o.p_; }
    bool operator==(T const* o) const { return p_ == o; }

private:
    T* p_ = nullptr;
};

template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* object) {
        if (object) flag_ = static_cast<Ref*>(object)->aliveFlag();
    }
    // The object, or null once it has been destroyed.
    T* get() const { return flag_ && *flag_ ? static_cast<T*>(*flag_) : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    void reset() { flag_.reset(); }

private:
    std::shared_ptr<Ref*> flag_;
};

} // namespace eng
