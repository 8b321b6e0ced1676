/*
 * Creates listeners, either blank or with key and callback already set, returning null when
 * creation fails.
 */
#include "framework/components/OperateListner.h"

OperateListner* OperateListner::create() { return kt::make<OperateListner>(); }

OperateListner* OperateListner::create(const std::string& key, OperateCallBack callback) {
    OperateListner* listener = create();
    if (listener) {
        listener->setKey(key);
        // Moved, since the by-value parameter is not needed afterwards.
        listener->setCallBack(std::move(callback));
    }
    return listener;
}
