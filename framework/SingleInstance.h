#pragma once

#include <new>

// Holds the one instance of a reference-counted class, made on first use with its default
// constructor and kept for the life of the process.
template <class T>
class SingleInstance {
public:
    static T* getInstance() {
        static T* instance = new (std::nothrow) T();
        return instance;
    }
};
