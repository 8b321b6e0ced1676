/*
 * Keeps a process-wide map from class name to record, filled as the static records are
 * constructed, and makes objects by looking up a name and calling its factory.
 */
#include "framework/DynObject.h"

#include <new>
#include <utility>

namespace {
// Created on the first registration, which may come from any file's static initialisation.
std::map<std::string, const DynClassInfo*>& registry() {
    // Never freed, so it stays usable during static destruction.
    static auto* classes = new std::map<std::string, const DynClassInfo*>();
    return *classes;
}
}  // namespace

DynClassInfo::DynClassInfo(std::string name, Factory factoryFunction)
    : className(std::move(name)), factory(factoryFunction) {
    DynObject::Register(this);
}

DynClassInfo DynObject::_classInfo("DynObject", &DynObject::createObject);

const DynClassInfo* DynObject::getClassInfo() const { return &_classInfo; }

DynObject* DynObject::createObject() { return new (std::nothrow) DynObject(); }

void DynObject::Register(const DynClassInfo* info) {
    if (!info) return;
    // The map holds the pointer, not a copy, so a record must live as long as lookups can happen.
    registry().emplace(info->className, info);  // the first registration wins
}

DynObject* DynObject::createDynObject(std::string className) {
    auto& classes = registry();
    auto found = classes.find(className);
    if (found == classes.end() || !found->second->factory) return nullptr;
    return found->second->factory();
}

void Register(const DynClassInfo* info) { DynObject::Register(info); }
