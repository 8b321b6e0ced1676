#include "framework/ProcessState.h"

#include "framework/BaseStepLayer.h"
#include "framework/KeyBackEvent.h"

void resetFrameworkState() {
    delete BaseStepLayer::clickBtns;
    BaseStepLayer::clickBtns = nullptr;
    BaseStepLayer::keyBack = nullptr;
    KeyBackEvent::onBackFalag = false;
    resetDialogNames();
    resetStudioLayerDefaults();
    resetParentGateNames();
}
