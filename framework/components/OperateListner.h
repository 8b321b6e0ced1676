#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "framework/components/DynAny.h"

class LQComponent;
class OperateListner;

using OperateCallBack = std::function<void(LQComponent*, OperateListner*)>;

// One listener of a component event: the key it hears, what it does, and the payload of the
// last data-carrying event it was given.
class OperateListner : public kt::Ref {
public:
    static OperateListner* create();
    static OperateListner* create(const std::string& key, OperateCallBack callback);

    ~OperateListner() override = default;
    virtual const OperateCallBack& getCallBack() const { return _callBack; }
    virtual void setCallBack(OperateCallBack callback) { _callBack = std::move(callback); }
    virtual const std::string& getKey() const { return _key; }
    virtual void setKey(const std::string& key) { _key = key; }
    virtual bool getEnable() const { return _enable; }
    virtual void setEnable(bool enable) { _enable = enable; }
    virtual bool init() { return true; }

    // Filled by dispatcherEventWithData before the callback runs; callbacks read it.
    DynAny data;

private:
    OperateCallBack _callBack;
    std::string _key;
    bool _enable = true;
};
