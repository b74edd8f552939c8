// Reference counting and the end-of-frame pool.
#include "engine/base/Ref.h"

#include "engine/base/Log.h"

namespace eng {
namespace {

std::vector<Ref*>& pool() {
    static auto* objects = new std::vector<Ref*>(); // never destroyed: objects may be released at exit
    return *objects;
}

} // namespace

Ref::~Ref() {
    if (alive_) *alive_ = nullptr;
}

void Ref::release() {
    assert(refs_ > 0 && "Ref released more often than retained");
    if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::add(this);
    return this;
}

std::shared_ptr<Ref*> const& Ref::aliveFlag() {
    if (!alive_) alive_ = std::make_shared<Ref*>(this);
    return alive_;
}

namespace AutoreleasePool {

void add(Ref* object) { pool().push_back(object); }

void drain() {
    std::vector<Ref*> batch;
    batch.swap(pool());
    for (Ref* object : batch) object->release();
}

size_t size() { return pool().size(); }

} // namespace AutoreleasePool
} // namespace eng
