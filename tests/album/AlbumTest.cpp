// The photo pop-up in the real app, headless: over a stand-in screen (a coloured card), with
// the desktop platform writing under a temporary storage root and e-mails recorded instead
// of opening a mail program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/drivers/AlbumDriver.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/platform/ApplicationDelegate.h"
#include "engine/platform/Harness.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/ImageFile.h"
#include "engine/render/LayerColor.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "framework/CMVisibleRect.h"
#include "framework/MyDialog.h"
#include "framework/ParentGate.h"
#include "framework/StudioLayer.h"
#include "framework/platform/DesktopPlatform.h"
#include "framework/platform/PhotoFiles.h"
#include "framework/platform/RuntimePermissionManager.h"
#include "framework/platform/STSystemFunction.h"
#include "framework/platform/SystemFunctionManager.h"
#include "framework/widgets/AblumLayer.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/TestDelegate.h"

namespace fs = std::filesystem;

namespace {

// One record per sendEmailAndFilePic call. The file is kept as the path that was handed over, so a
// test can compare it with what is on disk.
struct Mail {
    std::string subject, text, file;
};

// The desktop platform with e-mails written down rather than sent.
class RecordingPlatform : public DesktopPlatform {
public:
    // Holds a reference to the fixture's list, so the platform must be dropped before the
    // fixture's members go; TearDown does that by setting the platform object to null.
    explicit RecordingPlatform(std::vector<Mail>& mails) : _mails(mails) {}
    bool sendEmailAndFilePic(const std::string& subject, const std::string& text,
                             const std::string& filePath) override {
        _mails.push_back({subject, text, filePath});
        // Reports success, so the caller carries on as if the mail had gone out.
        return true;
    }

private:
    std::vector<Mail>& _mails;
};

class Delegate : public TestDelegate {
public:
    // The card is a child of the scene and the pop-up is later added to the card. Once the pop-up
    // has gone the card has no children, which is how the closing tests tell.
    bool applicationDidFinishLaunching() override {
        useGameFrame();
        scene = kt::Scene::create();
        // The screen the photo is taken of: a card of one colour.
        screen = kt::LayerColor::create({40, 160, 220, 255});
        scene->addChild(screen);
        kt::Director::getInstance()->runWithScene(scene);
        return true;
    }
    kt::Scene* scene = nullptr;
    kt::Node* screen = nullptr;
};

class AlbumTest : public AppTest {
protected:
    // Runs the app headless against a fresh storage root, then puts the recording platform in
    // place. The replacement comes after the launch, so it is the one in force whatever the launch
    // installed.
    void SetUp() override {
        // A writable array rather than a string literal, because mkdtemp replaces the six X
        // characters in place.
        char pattern[] = "/tmp/vantorel-album-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        setenv("GAME_STORAGE_ROOT", root.c_str(), 1);
        setenv("GAME_PARENT_GATE", "off", 1);
        // A value inherited from the shell would change the outcome; the refusal test sets its own
        // after this.
        unsetenv("GAME_PERMISSIONS");
        // The title is both the mail's subject and the name of the album folder under the storage
        // root. These are statics that outlive a test, so each set-up writes them again.
        AblumLayer::mailTitle = "Vantorel";
        AblumLayer::mailcontent = "Let's make popcorn.";
        kt::LaunchOptions options;
        options.headless = true;
        launch(delegate, options);
        SystemFunctionManager::getInstance()->setPlatformObject(
            std::make_unique<RecordingPlatform>(mails));
    }
    // The app goes first, then the platform while the mail list it refers to still exists, and the
    // folder last, when nothing is left running to write into it.
    void TearDown() override {
        AppTest::TearDown();
        SystemFunctionManager::getInstance()->setPlatformObject(nullptr);
        for (const char* name : {"GAME_STORAGE_ROOT", "GAME_PERMISSIONS", "GAME_PARENT_GATE"})
            unsetenv(name);
        // With an error code, a folder that cannot be removed does not throw out of the tear-down.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // Opens the pop-up as an eating screen does and waits for it to have come in.
    AblumLayer* open(const std::string& mask = "ui/ui_photo/photo_mask.png") {
        const kt::Size visible = kt::Director::getInstance()->getVisibleSize();
        kt::RenderTexture* render =
            kt::RenderTexture::create(int(visible.width), int(visible.height));
        // The picture is taken before the pop-up joins the screen, so it shows the bare card and
        // not the pop-up itself.
        render->render(delegate.screen);
        album = AblumLayer::create();
        album->setMaskPath(mask);
        album->onClose = [this] { ++closes; };
        delegate.screen->addChild(album, 30);
        album->setRender(render);
        // Long enough for the entrance to finish: input is off during it, and a tap made too early
        // would not arrive.
        harness().step(1.0);
        return album;
    }
    // Null when no node has that name or when the node is not a widget.
    kt::ui::Widget* button(const std::string& name) {
        return dynamic_cast<kt::ui::Widget*>(album->getStudioLayer()->getNodeByName(name));
    }
    // Looks only at the scene's direct children and returns the first dialog there, or null when
    // none is shown.
    MyDialog* dialog() {
        for (kt::Node* child : harness().getRunningScene()->getChildren())
            if (auto* found = dynamic_cast<MyDialog*>(child)) return found;
        return nullptr;
    }
    // Lists one level, folders included. A missing folder gives an empty list rather than an
    // exception, so an empty result for the root means that not even a subfolder was made.
    std::vector<fs::path> filesIn(const fs::path& folder) {
        std::vector<fs::path> found;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error))
            found.push_back(entry.path());
        return found;
    }

    Delegate delegate;
    std::string root;
    std::vector<Mail> mails;
    // Not owned: the node belongs to the screen. After a close, ask the screen for its children
    // instead of using this pointer.
    AblumLayer* album = nullptr;
    int closes = 0;
};

// Does not use open(), which steps past the entrance; here the state after a single frame matters,
// and the photo needs a marker.
TEST_F(AlbumTest, ComesInWithInputOffAndFramesThePhotoInTheMask) {
    const kt::Size visible = kt::Director::getInstance()->getVisibleSize();
    kt::RenderTexture* render = kt::RenderTexture::create(int(visible.width), int(visible.height));
    // A red band along the top of the screen shows which way up the photo is.
    kt::LayerColor* band = kt::LayerColor::create({230, 20, 20, 255}, visible.width, 20);
    band->setPosition(0, visible.height - 20);
    delegate.screen->addChild(band);
    render->render(delegate.screen);
    // The band is gone before the pop-up opens, so red in the photo can only come from the
    // snapshot.
    band->removeFromParent();
    album = AblumLayer::create();
    album->setMaskPath("ui/ui_photo/photo_mask.png");
    delegate.screen->addChild(album, 30);
    album->setRender(render);
    harness().stepFrame();
    EXPECT_FALSE(kt::Director::getInstance()->getEventDispatcher()->isEnabled());
    harness().step(0.6);
    EXPECT_TRUE(kt::Director::getInstance()->getEventDispatcher()->isEnabled());

    // Beneath the frame, through the mask, scaled to cover it with 5 points to spare.
    kt::Node* frame = album->getStudioLayer()->getNodeByName("popup_bg");
    ASSERT_NE(album->getPhotoSprite(), nullptr);
    auto* clip = dynamic_cast<kt::ClippingNode*>(album->getPhotoSprite()->getParent());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->getParent(), frame);
    EXPECT_EQ(clip->getLocalZOrder(), -1);
    // The larger ratio wins, so both sides are covered. A view of 640 by 960, for example, gives
    // 0.594 by height and 0.734 by width; 0.734 makes the photo 470 by 705, while 0.594 would
    // leave it too narrow.
    const float scale = std::max(570.0f / visible.height, 470.0f / visible.width);
    EXPECT_FLOAT_EQ(album->getPhotoSprite()->getScale(), scale);
    const kt::Image photo = album->getPhoto();
    EXPECT_EQ(photo.width(), int(visible.width));
    // Row 0 is the top of the image: row 10 falls inside the 20-point red band, and ten rows from
    // the bottom lies the card's blue.
    EXPECT_EQ(photo.getPixel(10, 10).r, 230);
    EXPECT_EQ(photo.getPixel(10, photo.height() - 10).b, 220);
}

TEST_F(AlbumTest, WithoutAMaskThePhotoFillsTheContainer) {
    open("");
    kt::Node* container = album->getStudioLayer()->getNodeByName("container");
    ASSERT_EQ(album->getPhotoSprite()->getParent(), container);
    // The photo may overhang the container but must reach all its edges; 0.01 allows for float
    // rounding.
    const kt::Rect box = album->getPhotoSprite()->getBoundingBox();
    EXPECT_LE(box.origin.x, 0.01f);
    EXPECT_LE(box.origin.y, 0.01f);
    EXPECT_GE(box.size.width + box.origin.x, container->getContentSize().width - 0.01f);
    EXPECT_GE(box.size.height + box.origin.y, container->getContentSize().height - 0.01f);
}

TEST_F(AlbumTest, SavingWritesAJpegIntoTheAlbumFolderAndSaysSo) {
    open();
    ASSERT_TRUE(harness().tapNode("btn_ablum"));
    // The permission answer comes a frame after the tap, so the app has to run before anything is
    // written.
    harness().step(0.2);
    EXPECT_TRUE(logged("-------->anroid runtime permisson was granted,requestcode = 1"));
    const auto photos = filesIn(fs::path(root) / "Vantorel");
    ASSERT_EQ(photos.size(), 1u);
    EXPECT_EQ(photos[0].extension(), ".jpg");
    const kt::Image saved = kt::loadImageFile(photos[0].string());
    ASSERT_FALSE(saved.empty());
    const kt::Color4B pixel = saved.getPixel(10, 10);
    // JPEG is lossy, so the card's colour is compared within 8 levels instead of exactly.
    EXPECT_NEAR(pixel.b, 220, 8);
    EXPECT_NEAR(pixel.r, 40, 8);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getText(), AblumLayer::kSavedText);
    EXPECT_TRUE(kt::Director::getInstance()->getEventDispatcher()->isEnabled());
}

TEST_F(AlbumTest, AFailedWriteShowsTheFailureText) {
    // The storage root is a file: no album folder can be made under it.
    const std::string file = root + "/not-a-folder";
    std::ofstream(file) << "x";
    // Takes effect although the app is already running. TearDown still deletes the original root,
    // and this file with it.
    setenv("GAME_STORAGE_ROOT", file.c_str(), 1);
    open();
    ASSERT_TRUE(harness().tapNode("btn_ablum"));
    harness().step(0.2);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getText(), AblumLayer::kFailedText);
    EXPECT_TRUE(kt::Director::getInstance()->getEventDispatcher()->isEnabled());
}

TEST_F(AlbumTest, TwoSavesInOneMillisecondLeaveTwoFiles) {
    const kt::Image picture = [] {
        kt::Image image(20, 20);
        image.fill({255, 0, 0, 255});
        return image;
    }();
    // The same time stamp twice: the second photo takes the next free name.
    const std::string folder = root + "/Vantorel";
    fs::create_directories(folder);
    const std::string first = PhotoFiles::claimFreeName(folder, "1700000000000", ".jpg");
    // Nothing has been saved under the first name yet, so claiming must itself reserve it for the
    // second call to move on to the _1 suffix.
    const std::string second = PhotoFiles::claimFreeName(folder, "1700000000000", ".jpg");
    EXPECT_EQ(first, folder + "/1700000000000.jpg");
    EXPECT_EQ(second, folder + "/1700000000000_1.jpg");
    ASSERT_TRUE(kt::saveJpeg(picture, first));
    const auto firstSize = fs::file_size(first);
    // Frees the second name, so the final count is the first photo plus the two saved below.
    fs::remove(second);

    // And through the platform, back to back (usually in the same millisecond).
    int written = 0;
    for (int i = 0; i < 2; ++i)
        STSystemFunction().saveToAlbum(
            picture, [&](bool ok) { written += ok; }, "Vantorel");
    // No frame has been stepped since the calls: the callback must run before saveToAlbum returns,
    // as it also writes to a local.
    EXPECT_EQ(written, 2);
    EXPECT_EQ(filesIn(folder).size(), 3u);
    // An unchanged size shows that neither later save went over the first photo.
    EXPECT_EQ(fs::file_size(first), firstSize);
}

TEST_F(AlbumTest, SharingTwiceWritesThePictureOnceInAPrivateFolder) {
    open();
    ASSERT_TRUE(harness().tapNode("btn_share"));
    harness().step(0.2);
    ASSERT_TRUE(harness().tapNode("btn_share"));
    harness().step(0.2);
    ASSERT_EQ(mails.size(), 2u);
    EXPECT_EQ(mails[0].subject, "Vantorel");
    EXPECT_EQ(mails[0].text, "Let's make popcorn.");
    EXPECT_EQ(mails[1].file, mails[0].file);
    const fs::path shareFolder = fs::path(root) / "shareCache" / "share";
    const auto shared = filesIn(shareFolder);
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0].string(), mails[0].file);
    EXPECT_EQ(shared[0].extension(), ".png");
    const kt::Image picture = kt::loadImageFile(shared[0].string());
    ASSERT_FALSE(picture.empty());
    EXPECT_EQ(picture.getPixel(0, 0).a, 255);

    // Nobody but the user may read or change a child's pictures.
    for (const fs::path& folder : {fs::path(root) / "shareCache", shareFolder}) {
        struct stat info {};
        ASSERT_EQ(stat(folder.c_str(), &info), 0);
        // The mask drops the file type bits and leaves the permissions; 0700 is full access for
        // the owner and none for group or others.
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
    }
}

TEST_F(AlbumTest, ARefusedPermissionOnlyLogs) {
    setenv("GAME_PERMISSIONS", "deny", 1);
    open();
    ASSERT_TRUE(harness().tapNode("btn_ablum"));
    harness().step(0.2);
    ASSERT_TRUE(harness().tapNode("btn_share"));
    harness().step(0.2);
    // The text has to match the logged line as it is spelled, double space included. Code 1
    // belongs to saving and code 2 to sharing.
    EXPECT_TRUE(logged("-------->anroid runtime permisson was not  granted,requestcode = 1"));
    EXPECT_TRUE(logged("-------->anroid runtime permisson was not  granted,requestcode = 2"));
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(mails.empty());
    EXPECT_TRUE(filesIn(root).empty());
    EXPECT_EQ(album->getParent(), delegate.screen);
}

TEST_F(AlbumTest, ClosingWhileAnAnswerIsPendingIgnoresTheAnswer) {
    open();
    album->touchEnd(button("btn_ablum"));  // the answer comes with the next frame
    // No frame runs between the two calls, so the close is under way before the permission answer
    // arrives.
    album->touchEnd(button("btn_close"));
    EXPECT_FALSE(kt::Director::getInstance()->getEventDispatcher()->isEnabled());
    harness().step(1.0);
    EXPECT_TRUE(filesIn(root).empty());
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(delegate.screen->getChildren().empty());
    EXPECT_TRUE(kt::Director::getInstance()->getEventDispatcher()->isEnabled());
}

TEST_F(AlbumTest, TheBackKeyClosesThePopUpOnce) {
    open();
    harness().pressBack();
    // The second press lands while the first close is still running and must not call onClose
    // again.
    harness().pressBack();
    harness().step(1.0);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(delegate.screen->getChildren().empty());
}

}  // namespace

namespace {

TEST_F(AlbumTest, AGrownUpCheckStandsBeforeTheEMail) {
    setenv("GAME_PARENT_GATE", "on", 1);
    open();
    ASSERT_TRUE(harness().tapNode("btn_share"));
    harness().step(0.5);
    EXPECT_TRUE(mails.empty());
    bool gateShown = false;
    kt::Node* sceneNode = harness().getRunningScene();
    // A std::function because the lambda calls itself. It walks the whole tree, so the gate is
    // found however deep it sits, unlike dialog().
    std::function<void(kt::Node*)> look = [&](kt::Node* node) {
        if (dynamic_cast<ParentGate*>(node)) gateShown = true;
        for (kt::Node* child : node->getChildren()) look(child);
    };
    look(sceneNode);
    EXPECT_TRUE(gateShown);
}

}  // namespace

namespace {

TEST_F(AlbumTest, ThroughTheGrownUpCheckTheEMailGoes) {
    setenv("GAME_PARENT_GATE", "on", 1);
    open();
    // This driver hides the fixture's album pointer, which open() has just set; from here on the
    // name means the driver.
    AlbumDriver album(harness());
    ASSERT_TRUE(album.share());
    EXPECT_EQ(mails.size(), 1u);
    ASSERT_TRUE(album.close());
    EXPECT_EQ(closes, 1);
}

}  // namespace
