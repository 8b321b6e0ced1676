// Buttons, check boxes and image views: which picture shows when, the check box's flip on
// release, and nine-slice stretching, drawn by the real renderer.
#include <unistd.h>

#include "UiFixture.h"

#include "engine/files/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"

#include <filesystem>

using kt::ui::Button;
using kt::ui::CheckBox;
using kt::ui::ImageView;
using kt::ui::TouchEventType;

namespace {

namespace fs = std::filesystem;

// Runs against real PNG files: SetUp writes them into a folder of the test's own and makes that
// folder the asset root, so plain names such as "normal.png" lead to pictures whose size and
// colour are known here.
class ButtonCheckBoxTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The process id and the test's name together keep tests running in parallel from sharing,
        // or deleting, one another's pictures.
        folder = fs::temp_directory_path() /
                 ("kt_ui_" + std::to_string(::getpid()) + "_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(folder);
        // The file utilities are shared by the whole process, so the old root is kept for TearDown
        // to put back.
        savedRoot = files->getAssetRoot();
        files->setAssetRoot(folder.string());
        picture("normal.png", 80, 40, {255, 0, 0, 255});
        picture("pressed.png", 80, 40, {0, 255, 0, 255});
        picture("disabled.png", 80, 40, {128, 128, 128, 255});
        picture("box.png", 50, 50, {255, 255, 255, 255});
        picture("tick.png", 50, 50, {0, 0, 255, 255});
    }
    void TearDown() override {
        // The texture cache outlives the test, while the next one writes files of the same names,
        // so it is emptied before the pictures go.
        kt::TextureCache::getInstance()->removeAllTextures();
        files->setAssetRoot(savedRoot);
        fs::remove_all(folder);
        UiFixture::TearDown();
    }

    // A picture of one colour, or with a border of another.
    void picture(const std::string& name, int w, int h, kt::Color4B fill, int border = 0,
                 kt::Color4B edge = {}) {
        kt::Image image(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // With a border of 0 no pixel counts as edge and the picture is plain. For a width
                // of 30 and a border of 10, columns 0 to 9 and 20 to 29 are edge, and 10 to 19 are
                // fill.
                const bool onEdge = x < border || y < border || x >= w - border || y >= h - border;
                image.setPixel(x, y, onEdge ? edge : fill);
            }
        // A failed write leaves just this helper; when SetUp made the call, the fatal failure also
        // keeps the test body from running.
        ASSERT_TRUE(kt::savePng(image, (folder / name).string()));
    }

    fs::path folder;
    std::string savedRoot;
    kt::FileUtils* files = kt::FileUtils::getInstance();
};

TEST_F(ButtonCheckBoxTest, AButtonShowsThePictureOfItsState) {
    Button* button = Button::create("normal.png", "pressed.png", "disabled.png");
    ASSERT_NE(button, nullptr);
    button->setPosition(200, 200);
    scene->addChild(button);
    EXPECT_EQ(button->getContentSize().width, 80);
    EXPECT_EQ(button->getContentSize().height, 40);
    // Addresses are compared, so this asks which of the button's own picture objects is showing,
    // not whether two pictures look alike.
    EXPECT_EQ(&button->getShownPicture(), &button->getNormalPicture());
    press({200, 200});
    EXPECT_EQ(&button->getShownPicture(), &button->getPressedPicture());
    release({200, 200});
    button->setEnabled(false);
    EXPECT_EQ(&button->getShownPicture(), &button->getDisabledPicture());
    // Without a pressed picture the normal one shows while pressed.
    button->setEnabled(true);
    button->loadTexturePressed("");
    press({200, 200});
    EXPECT_EQ(&button->getShownPicture(), &button->getNormalPicture());
    release({200, 200});
    // A missing picture leaves the button without one, nothing worse.
    Button* broken = Button::create("nothing.png");
    ASSERT_NE(broken, nullptr);
    EXPECT_TRUE(broken->getNormalPicture().empty());
}

TEST_F(ButtonCheckBoxTest, ACheckBoxFlipsOnReleaseBeforeItsListenersHear) {
    CheckBox* box = CheckBox::create("box.png", "tick.png");
    ASSERT_NE(box, nullptr);
    box->setPosition(100, 100);
    scene->addChild(box);
    EXPECT_EQ(box->getContentSize().width, 50);
    // Notes the state as it is at the moment of ENDED, which proves that the flip has already
    // happened when the touch listeners run.
    box->addTouchEventListener([&](kt::Ref*, TouchEventType type) {
        if (type == TouchEventType::ENDED)
            journal.push_back(box->isSelected() ? "ended:selected" : "ended:unselected");
    });
    box->addEventListener([&](kt::Ref*, CheckBox::EventType type) {
        journal.push_back(type == CheckBox::EventType::SELECTED ? "selected" : "unselected");
    });
    tap({100, 100});
    tap({110, 90});
    press({100, 100});  // dragged off before release: no flip
    move({300, 300});
    release({300, 300});
    box->setSelected(true);  // by code: nobody is told
    // Two taps give two entries apiece, the touch listener's before the event listener's. The
    // journal is read after the drag and setSelected, so an entry from either would fail here.
    EXPECT_EQ(journal, (std::vector<std::string>{"ended:selected", "selected", "ended:unselected",
                                                 "unselected"}));
    // The second tap left the box unselected, so this state comes from setSelected.
    EXPECT_TRUE(box->isSelected());
}

TEST_F(ButtonCheckBoxTest, NineSliceKeepsTheBordersWhileTheMiddleStretches) {
    picture("frame.png", 30, 30, {0, 0, 255, 255}, 10, {255, 0, 0, 255});
    kt::Renderer renderer;
    ASSERT_TRUE(renderer.init(640, 960));
    // Black has neither red nor blue, so a spot the view fails to cover cannot pass for border or
    // middle.
    renderer.setClearColor({0, 0, 0, 255});
    // Puts the view's lower left corner at the origin, so that x in the frame is also x in the
    // view, and draws it alone.
    auto colourAt = [&](ImageView* view, float x) {
        view->setAnchorPoint({0, 0});
        view->setPosition(0, 0);
        scene->removeAllChildren();
        scene->addChild(view);
        const kt::Image& frame = renderer.renderScene(scene);
        // Rows count downwards while the scene's y goes up: in a frame 960 high this is row 945,
        // 14 pixels above the bottom and so within the middle band of a view 30 high.
        return frame.getPixel(int(x), frame.height() - 15);  // middle row, pixels from the top
    };
    ImageView* stretched = ImageView::create("frame.png");
    stretched->setScale9Enabled(true);
    stretched->setContentSize({90, 30});
    // Leaves 10 at either side unstretched, so at a width of 90 the picture's middle 10 columns
    // spread over 70, from x = 10 to 79.
    stretched->setCapInsets({10, 10, 10, 10});
    EXPECT_EQ(colourAt(stretched, 5).r, 255);   // left border, still 10 wide
    EXPECT_EQ(colourAt(stretched, 20).b, 255);  // already the middle
    EXPECT_EQ(colourAt(stretched, 85).r, 255);  // right border
    ImageView* plain = ImageView::create("frame.png");
    plain->setScale(3, 1);
    EXPECT_EQ(plain->getContentSize().width, 30);  // without nine-slice: the picture's size
    // Scaled as a whole, the left border covers x = 0 to 29, so x = 20 is red here where the
    // nine-slice view showed blue.
    EXPECT_EQ(colourAt(plain, 20).r, 255);         // its border stretched three times
}

}  // namespace
