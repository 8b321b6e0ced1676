#pragma once

#include <map>
#include <string>

class DynObject;

// One record per class that can be created by name.
struct DynClassInfo {
    using Factory = DynObject* (*)();

    DynClassInfo(std::string name, Factory factory);

    std::string className;
    Factory factory = nullptr;
};

// Root of every class that can be created from its class name at run time.
class DynObject {
public:
    virtual ~DynObject() = default;
    virtual const DynClassInfo* getClassInfo() const;

    // A bare root object, owned by the caller (the root has no reference count).
    static DynObject* createObject();

    // Adds a record under its class name; a null record or a taken name is ignored.
    static void Register(const DynClassInfo* info);
    // A fresh instance of the named class, or null for an unknown name or a failed factory.
    static DynObject* createDynObject(std::string className);

    static DynClassInfo _classInfo;
};

void Register(const DynClassInfo* info);

// Declares the registry members of a class: its record, its factory and its getClassInfo().
#define DYN_DECLARE_CLASS(ClassName)                          \
public:                                                       \
    static DynClassInfo _classInfo;                           \
    static DynObject* createObject();                         \
    static ClassName* create();                               \
    const DynClassInfo* getClassInfo() const override;

// Defines them for a reference-counted class made by kt::make (autoreleased, null on failure).
// The record registers itself during static initialisation.
#define DYN_IMPLEMENT_CLASS(ClassName)                                              \
    DynClassInfo ClassName::_classInfo(#ClassName, &ClassName::createObject);       \
    DynObject* ClassName::createObject() { return ClassName::create(); }            \
    ClassName* ClassName::create() { return kt::make<ClassName>(); }                \
    const DynClassInfo* ClassName::getClassInfo() const { return &ClassName::_classInfo; }
