#pragma once

#include <typeinfo>
#include <utility>

// A value of any copyable type, owned through one pointer; the payload of component events.
class DynAny {
public:
    class placeholder {
    public:
        virtual ~placeholder() = default;
        virtual const std::type_info& type() const = 0;
        virtual placeholder* cloneObj() const = 0;
    };

    template <class T>
    class holder : public placeholder {
    public:
        explicit holder(const T& value) : held(value) {}
        const std::type_info& type() const override { return typeid(T); }
        placeholder* cloneObj() const override { return new holder(held); }
        T held;
    };

    DynAny() = default;
    template <class T>
    DynAny(const T& value) : content(new holder<T>(value)) {}
    DynAny(const DynAny& other) : content(other.content ? other.content->cloneObj() : nullptr) {}
    DynAny(DynAny&& other) noexcept : content(std::exchange(other.content, nullptr)) {}
    ~DynAny() { delete content; }

    DynAny& operator=(const DynAny& other) {
        if (this != &other) DynAny(other).swap(*this);
        return *this;
    }
    DynAny& operator=(DynAny&& other) noexcept {
        DynAny(std::move(other)).swap(*this);
        return *this;
    }

    void swap(DynAny& other) noexcept { std::swap(content, other.content); }
    bool empty() const { return content == nullptr; }
    const std::type_info& type() const { return content ? content->type() : typeid(void); }

    // The held value when it is a T, otherwise null (a listener reading the wrong type gets
    // nothing rather than garbage).
    template <class T>
    const T* get() const {
        if (!content || content->type() != typeid(T)) return nullptr;
        return &static_cast<const holder<T>*>(content)->held;
    }
    // The held value when it is a T, otherwise `fallback`.
    template <class T>
    T value(const T& fallback = T()) const {
        const T* held = get<T>();
        return held ? *held : fallback;
    }

    placeholder* content = nullptr;
};
