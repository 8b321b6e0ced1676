// The cards the photo pop-up shows after saving: a photo with a tick and a dancing friend,
// or a photo with a cross and no dance.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/render/LayerColor.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/ImageView.h"
#include "framework/BaseStepLayer.h"
#include "framework/KitchenFriend.h"
#include "framework/MyDialog.h"
#include "framework/platform/DesktopPlatform.h"
#include "framework/platform/SystemFunctionManager.h"
#include "framework/widgets/AblumLayer.h"
#include "tests/support/ScreenTest.h"

// A screen with nothing but a coloured ground, to take the photo of.
class PhotoStep : public BaseStepLayer {
public:
    static PhotoStep* create() { return kt::make<PhotoStep>(); }
    bool init() override {
        if (!BaseStepLayer::init()) return false;
        ground = kt::LayerColor::create({255, 240, 246, 255});
        addChild(ground);
        return true;
    }
    kt::LayerColor* ground = nullptr;
};

namespace {

namespace fs = std::filesystem;

class SavedCardTest : public ScreenTest<PhotoStep> {
protected:
    SavedCardTest() : ScreenTest(1, false) {}
    void SetUp() override {
        root = fs::temp_directory_path() / ("friend-album-" + std::to_string(::getpid()));
        fs::create_directories(root);
        ::setenv("GAME_PARENT_GATE", "off", 1);
        ScreenTest::SetUp();
        SystemFunctionManager::getInstance()->setPlatformObject(
            std::make_unique<DesktopPlatform>());
    }
    void TearDown() override {
        ScreenTest::TearDown();
        SystemFunctionManager::getInstance()->setPlatformObject(nullptr);
        ::unsetenv("GAME_STORAGE_ROOT");
        ::unsetenv("GAME_PARENT_GATE");
        fs::remove_all(root);
    }
    // Opens the pop-up over the screen, saves, and gives the card that answers.
    MyDialog* save() {
        const kt::Size visible = kt::Director::getInstance()->getVisibleSize();
        kt::RenderTexture* render =
            kt::RenderTexture::create(int(visible.width), int(visible.height));
        render->render(screen->ground);
        AblumLayer* album = AblumLayer::create();
        album->setMaskPath("ui/ui_photo/photo_mask.png");
        screen->addChild(album, 30);
        album->setRender(render);
        harness().step(1.0);
        if (!harness().tapNode("btn_ablum")) return nullptr;
        harness().step(0.3);
        for (kt::Node* child : harness().getRunningScene()->getChildren())
            if (auto* card = dynamic_cast<MyDialog*>(child)) return card;
        return nullptr;
    }
    std::string pictureOf(MyDialog* card) {
        auto* image = dynamic_cast<kt::ui::ImageView*>(card->getNodeByName(MyDialog::pictureName));
        return image && image->isVisible() ? image->getPicture().getName() : "";
    }
    fs::path root;
};

TEST_F(SavedCardTest, ASavedPhotoShowsATickAndTheFriendDances) {
    ::setenv("GAME_STORAGE_ROOT", root.c_str(), 1);
    MyDialog* card = save();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getText(), AblumLayer::kSavedText);
    EXPECT_EQ(pictureOf(card), MyDialog::picturePath(MyDialog::kPicturePhotoTick));
    KitchenFriend* buddy = KitchenFriend::findIn(card);
    ASSERT_NE(buddy, nullptr);
    EXPECT_TRUE(buddy->isDancing());
    // Once open, the OK button answers while the friend dances below it.
    kt::RefPtr<MyDialog> keep(card);
    harness().step(0.5);
    EXPECT_TRUE(buddy->isDancing());
    EXPECT_TRUE(harness().tapNode(MyDialog::okName));
    harness().step(1);
    EXPECT_EQ(card->getResult(), 0);
}

TEST_F(SavedCardTest, AFailedSaveShowsACrossAndNoDance) {
    // The storage root is a file: no album folder can be made under it.
    const fs::path file = root / "not-a-folder";
    std::ofstream(file) << "x";
    ::setenv("GAME_STORAGE_ROOT", file.c_str(), 1);
    MyDialog* card = save();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getText(), AblumLayer::kFailedText);
    EXPECT_EQ(pictureOf(card), MyDialog::picturePath(MyDialog::kPicturePhotoCross));
    EXPECT_EQ(KitchenFriend::findIn(card), nullptr);
}

}  // namespace
