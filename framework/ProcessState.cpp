/*
 * Puts the framework's static state back to its starting values, partly here and partly through
 * the reset functions of other files.
 */
#include "framework/ProcessState.h"

#include "framework/BaseStepLayer.h"
#include "framework/KeyBackEvent.h"
#include "framework/platform/RuntimePermissionManager.h"
#include "framework/widgets/AblumLayer.h"

void resetFrameworkState() {
    delete BaseStepLayer::clickBtns;
    // Cleared after the delete, so a second reset deletes null, which does nothing.
    BaseStepLayer::clickBtns = nullptr;
    BaseStepLayer::keyBack = nullptr;
    KeyBackEvent::onBackFalag = false;
    resetDialogNames();
    resetStudioLayerDefaults();
    resetParentGateNames();
    AblumLayer::mailTitle.clear();
    AblumLayer::mailcontent.clear();
    RuntimePermissionManager::getInstance()->onPermissionGrantedResult = nullptr;
}
