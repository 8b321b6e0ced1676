#pragma once

#include <new>
#include <utility>

namespace kt {

// Intrusive reference count. A new object starts with one reference owned by its creator;
// autorelease() hands that reference to the pool, which drops it at the end of the frame.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    Ref* autorelease();
    unsigned getReferenceCount() const { return _referenceCount; }

protected:
    Ref() = default;

private:
    unsigned _referenceCount = 1;
};

// A retaining pointer for our own fields: it holds one reference for as long as it points.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* object) : _object(object) { if (_object) _object->retain(); }
    RefPtr(const RefPtr& other) : RefPtr(other._object) {}
    RefPtr(RefPtr&& other) noexcept : _object(std::exchange(other._object, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& other) : RefPtr(other.get()) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(const RefPtr& other) { assign(other._object); return *this; }
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) { reset(); _object = std::exchange(other._object, nullptr); }
        return *this;
    }
    RefPtr& operator=(T* object) { assign(object); return *this; }

    void reset() {
        if (_object) std::exchange(_object, nullptr)->release();
    }
    T* get() const { return _object; }
    T* operator->() const { return _object; }
    T& operator*() const { return *_object; }
    explicit operator bool() const { return _object != nullptr; }
    bool operator==(const RefPtr& other) const { return _object == other._object; }
    bool operator==(const T* other) const { return _object == other; }

private:
    void assign(T* object) {
        if (object == _object) return;
        if (object) object->retain();
        reset();
        _object = object;
    }
    T* _object = nullptr;
};

// The factory every engine and game class uses: allocate without throwing, initialise,
// hand to the autorelease pool. Null when allocation or init() fails.
template <class T, class... Args>
T* make(Args&&... args) {
    T* object = new (std::nothrow) T();
    if (object && object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

}  // namespace kt
