#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/drivers/ScreenDriver.h"
#include "engine/platform/Harness.h"
#include "framework/platform/DesktopPlatform.h"
#include "framework/platform/SystemFunctionManager.h"
#include "framework/widgets/AblumLayer.h"
#include "tests/support/OwnFolders.h"
#include "tests/support/ScreenTest.h"

// The desktop platform with e-mails counted rather than sent.
class MailCountingPlatform : public DesktopPlatform {
public:
    explicit MailCountingPlatform(int& mails) : _mails(mails) {}
    bool sendEmailAndFilePic(const std::string&, const std::string&, const std::string&) override {
        ++_mails;
        return true;
    }

private:
    int& _mails;
};

// What the tests of both eating screens share: a folder of the test's own for the writable
// data and the photos, the album's mail title as the launch sets it, e-mails counted, and a
// look at the end buttons.
class EatScreenTest : public AppTest {
protected:
    // Makes the test's folders ("data" in `folder`); call first in SetUp().
    void useOwnFolders(const std::string& prefix) {
        folders.emplace(prefix);
        folder = folders->path;
        AblumLayer::mailTitle = "Vantorel";  // as the launch sets it
    }
    // Launches the app headless; from then on e-mails are counted.
    void launchCountingMails(kt::ApplicationDelegate& delegate) {
        kt::LaunchOptions options;
        options.headless = true;
        launch(delegate, options);
        if (HasFatalFailure()) return;
        SystemFunctionManager::getInstance()->setPlatformObject(
            std::make_unique<MailCountingPlatform>(mails));
    }
    void TearDown() override {
        AppTest::TearDown();
        SystemFunctionManager::getInstance()->setPlatformObject(nullptr);
        folders.reset();
    }

    bool endButtonsShown() const {
        return ScreenDriver::isShown(node("btn_next")) && ScreenDriver::isShown(node("eat_again"));
    }
    int savedPhotos() const { return folders->savedPhotos(); }
    // EAT_SHOTS=folder keeps a picture of each marked moment.
    void shot(const std::string& name) {
        if (const char* shots = std::getenv("EAT_SHOTS"))
            harness().screenshot(std::string(shots) + "/" + name + ".png");
    }

    int mails = 0;
    std::filesystem::path folder;

private:
    std::optional<OwnFolders> folders;
};
