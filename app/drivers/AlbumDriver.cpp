/*
 * Works the photo pop-up by node name, through taps and timed waits on the harness. A full play
 * waits for the pop-up, saves, shares if wanted and closes, and the first step that fails ends it.
 * Save and share both rely on the same dialog closing, and share passes the grown-up check before
 * that.
 */
#include "app/drivers/AlbumDriver.h"

#include <cstddef>
#include <string>

#include "engine/base/Ref.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Harness.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "framework/ParentGate.h"

namespace {

constexpr double kPopUpTimeout = 4;

// Searches depth first and returns the first gate met. A null node gives null, so the running
// scene can be passed in without a check.
ParentGate* findGate(kt::Node* node) {
    if (!node) return nullptr;
    if (auto* gate = dynamic_cast<ParentGate*>(node)) return gate;
    for (kt::Node* child : node->getChildren())
        if (ParentGate* gate = findGate(child)) return gate;
    return nullptr;
}

}  // namespace

bool AlbumDriver::waitForPopUp() const {
    // The save button stands for the whole pop-up. The two waits have their own limits, so
    // together they may take up to about 8 seconds.
    if (!waitUntilStill(kSave, kPopUpTimeout)) return false;
    if (harness().waitFor([&] { return inputOn(); }, kPopUpTimeout)) return true;
    return fail("the photo pop-up came in but input stayed off");
}

bool AlbumDriver::closeDialog(double timeoutSeconds) {
    // A dialog that never comes gives a plain false without a message, because save() counts that
    // as a failure and share() does not.
    if (!harness().waitFor([&] { return isShown(findNode(kDialogOk)) && inputOn(); },
                           timeoutSeconds))
        return false;
    // The dialog's OK answers once the dialog has opened: tap until it has gone.
    for (int tries = 0; tries < 10 && findNode(kDialogOk); ++tries) {
        harness().step(0.3);
        // The dialog may have gone during the step above, so the button is looked up again before
        // the tap.
        if (isShown(findNode(kDialogOk))) tapNode(kDialogOk);
        harness().waitFor([&] { return findNode(kDialogOk) == nullptr; }, 0.6);
    }
    if (findNode(kDialogOk)) return fail("the dialog over the photo did not close");
    return harness().waitFor([&] { return inputOn(); }, 2);
}

bool AlbumDriver::save() {
    if (!tapNode(kSave)) return false;
    if (!closeDialog(3)) return fail("saving the photo said nothing");
    return true;
}

bool AlbumDriver::answerGate() {
    ParentGate* gate = nullptr;
    // The assignment inside the condition both ends the wait and keeps the gate that was found;
    // after a second without one, gate is still null.
    if (!harness().waitFor([&] { return (gate = findGate(harness().getRunningScene())); }, 1))
        return true;  // switched off: nothing to answer
    // This reference keeps the gate alive through the waits below, even once the scene has let go
    // of it.
    kt::RefPtr<ParentGate> asking(gate);
    // Its keys answer once the card has opened.
    if (!harness().waitFor([&] { return !asking->getIsChange() && inputOn(); }, 3))
        return fail("the grown-up check never took an answer");
    const std::string answer = std::to_string(asking->getAnswer());
    for (std::size_t i = 0; i < answer.size(); ++i) {
        const std::string key = ParentGate::keyPrefix + answer[i];
        if (!tapNode(key)) return false;
        // Each key but the last must show up in the typed text before the next is tapped: for the
        // answer 12, the "2" waits until one character is in. The last key is not checked here,
        // since the gate may close on it.
        if (i + 1 < answer.size() &&
            !harness().waitFor([&] { return asking->getTyped().size() > i; }, 1))
            return fail("the grown-up check did not take " + key);
    }
    if (harness().waitFor([&] { return findGate(harness().getRunningScene()) == nullptr; }, 3))
        return true;
    return fail("the grown-up check stayed after the right answer");
}

bool AlbumDriver::share() {
    if (!tapNode(kShare) || !answerGate()) return false;
    harness().step(0.3);
    // No mail program on this machine: a card says so.
    closeDialog(1);
    // Reached whether or not the card came, as the result of closeDialog is not used.
    return true;
}

bool AlbumDriver::close() {
    if (!waitUntilShown(kClose, 2) || !tapNode(kClose)) return false;
    if (harness().waitFor([&] { return findNode(kSave) == nullptr && inputOn(); }, 3)) return true;
    return fail("the photo pop-up did not close");
}

bool AlbumDriver::play(const Moment& moment, bool withShare, const std::string& label) {
    if (!waitForPopUp()) return false;
    mark(moment, label);
    if (!save()) return false;
    if (withShare && !share()) return false;
    return close();
}
