// Widgets built from a scene file: their pictures, switches and containers.
#include "SceneFileFixture.h"

#include "engine/render/Image.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"

namespace {

// Builds widgets from a scene file and small pictures painted for the test, then casts each node
// to its expected class and reads back what the file's keys set. The pictures have to be saved
// before the file is read, since the widgets take their sizes from them. One test covers a file in
// which everything is found and the log stays empty, the other a file whose pictures do not exist.
class SceneWidgetsTest : public SceneFileFixture {
protected:
    void TearDown() override {
        // The tests share picture names but not folders, and the cache is a singleton, so it is
        // emptied before the folder goes.
        kt::TextureCache::getInstance()->removeAllTextures();
        SceneFileFixture::TearDown();
    }
    void picture(const std::string& name, int w, int h) {
        kt::Image image(w, h);
        image.fill({255, 200, 0, 255});
        // A failed ASSERT returns from this helper only; the test that called it goes on and is
        // marked as failed.
        ASSERT_TRUE(kt::savePng(image, (folder / name).string()));
    }
};

TEST_F(SceneWidgetsTest, EveryWidgetTypeIsBuiltWithItsKeys) {
    // The two pictures differ in size, 120 x 60 and 40 x 40, so the sizes checked below show which
    // one a widget took.
    picture("b.png", 120, 60);
    picture("box.png", 40, 40);
    write("w.csb", sceneWith(R"(
      {"type": "Sprite", "name": "pic", "image": "b.png", "flipX": true, "blend": "additive"},
      {"type": "Button", "name": "go", "normal": "b.png", "pressed": "b.png", "enabled": false,
       "title": {"text": "Go", "fontSize": 30, "color": "#102030"}},
      {"type": "ImageView", "name": "card", "image": "b.png", "scale9": true, "size": [300, 90],
       "capInsets": {"left": 20, "right": 20, "top": 10, "bottom": 10}},
      {"type": "CheckBox", "name": "tick", "background": "box.png", "cross": "box.png", "selected": true},
      {"type": "Text", "name": "label", "text": "Hello", "fontSize": 34, "size": [380, 130],
       "hAlign": "center", "vAlign": "center"},
      {"type": "Panel", "name": "mask", "size": [640, 960], "backgroundColor": "#3a2430",
       "backgroundOpacity": 150, "touchEnabled": true, "clipping": true},
      {"type": "ScrollView", "name": "bar", "size": [400, 100], "direction": "horizontal",
       "innerSize": [900, 100], "scrollBarOpacity": 0,
       "children": [{"type": "CheckBox", "name": "cat0", "background": "box.png", "cross": "box.png"},
                    {"type": "CheckBox", "name": "cat1", "background": "box.png", "cross": "box.png"}]},
      {"type": "ListView", "name": "list", "size": [100, 300], "itemMargin": 10,
       "children": [{"type": "ImageView", "image": "box.png"}, {"type": "ImageView", "image": "box.png"}]})"));
    kt::Node* root = kt::SceneReader::createNodeWithFile("w.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(logLines.empty()) << logLines.front();

    auto* pic = dynamic_cast<kt::Sprite*>(root->getChildByName("pic"));
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->getContentSize().width, 120);  // the picture's size
    EXPECT_TRUE(pic->isFlippedX());
    // Blend functions are compared by value, so the word "additive" must give the same factors as
    // the engine's own constant.
    EXPECT_EQ(pic->getBlendFunc(), kt::BlendFunc::additive());

    auto* go = dynamic_cast<kt::ui::Button*>(root->getChildByName("go"));
    ASSERT_NE(go, nullptr);
    // The button has no size in the file, so it takes the height of its normal picture.
    EXPECT_EQ(go->getContentSize().height, 60);
    EXPECT_FALSE(go->isEnabled());
    // enabled and touchEnabled are separate switches: turning the first off in the file must leave
    // the second on.
    EXPECT_TRUE(go->isTouchEnabled());
    EXPECT_EQ(go->getTitleText(), "Go");
    // #102030 is hex: 10 is 16, 20 is 32, 30 is 48.
    EXPECT_EQ(go->getTitleColor(), (kt::Color3B{16, 32, 48}));

    auto* card = dynamic_cast<kt::ui::ImageView*>(root->getChildByName("card"));
    ASSERT_NE(card, nullptr);
    // With scale9 the size in the file wins over the picture's 120 x 60, and the cap insets keep
    // their values from the file.
    EXPECT_EQ(card->getContentSize().width, 300);
    EXPECT_EQ(card->getCapInsets().left, 20);

    auto* tick = dynamic_cast<kt::ui::CheckBox*>(root->getChildByName("tick"));
    ASSERT_NE(tick, nullptr);
    EXPECT_TRUE(tick->isSelected());

    auto* label = dynamic_cast<kt::ui::Text*>(root->getChildByName("label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Hello");
    // The file names no font, so this is the default. The fixture copies that font into the asset
    // root, without which the empty log could not be expected.
    EXPECT_EQ(label->getFontName(), "fonts/ComicNeue-Bold.otf");
    // For a text, "size" sets the area the string is laid out in, which the alignment keys refer
    // to.
    EXPECT_EQ(label->getTextAreaSize().width, 380);
    EXPECT_EQ(label->getTextHorizontalAlignment(), kt::ui::TextHAlignment::CENTER);

    // A "Panel" in the file is a Layout in the engine.
    auto* mask = dynamic_cast<kt::ui::Layout*>(root->getChildByName("mask"));
    ASSERT_NE(mask, nullptr);
    EXPECT_TRUE(mask->isTouchEnabled());
    EXPECT_TRUE(mask->isClippingEnabled());
    EXPECT_EQ(mask->getBackGroundColorOpacity(), 150);

    auto* bar = dynamic_cast<kt::ui::ScrollView*>(root->getChildByName("bar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getDirection(), kt::ui::ScrollView::Direction::HORIZONTAL);
    EXPECT_EQ(bar->getInnerContainerSize().width, 900);
    EXPECT_EQ(bar->getScrollBarOpacity(), 0);
    // Children of a ScrollView go into its inner container, not directly under the widget, so they
    // are counted there. The count is fatal because the next line indexes the second child.
    ASSERT_EQ(bar->getInnerContainer()->getChildrenCount(), 2u);
    EXPECT_EQ(bar->getInnerContainer()->getChildren()[1]->getName(), "cat1");
    // The search from the root must pass through the inner container, so that callers can find an
    // item without knowing about it.
    EXPECT_NE(root->findChildByName("cat0"), nullptr);

    auto* list = dynamic_cast<kt::ui::ListView*>(root->getChildByName("list"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItemCount(), 2u);
    // Items are stacked from the top and centred: x is 100 / 2 = 50, and y is 300 less half of the
    // 40 high picture, 280.
    EXPECT_EQ(list->getItem(0)->getPosition(), (kt::Vec2{50, 280}));
    // One item height and one margin lower: 280 - 40 - 10 = 230. No director step has run, so the
    // list must already be arranged when the reader returns it.
    EXPECT_EQ(list->getItem(1)->getPosition(), (kt::Vec2{50, 230}));
}

TEST_F(SceneWidgetsTest, AMissingPictureLogsOneLineNamingTheSceneAndThePicture) {
    write("w.csb", sceneWith(R"(
      {"type": "Button", "name": "go", "normal": "gone.png"},
      {"type": "Sprite", "name": "pic", "image": "gone too.png", "position": [5, 6]})"));
    kt::Node* root = kt::SceneReader::createNodeWithFile("w.csb");
    ASSERT_NE(root, nullptr);
    // One line for each missing picture, in file order. The count is fatal because both lines are
    // indexed below.
    ASSERT_EQ(logLines.size(), 2u);
    EXPECT_NE(logLines[0].find("scene file \"w.csb\": node \"go\": picture \"gone.png\" not found"),
              std::string::npos)
        << logLines[0];
    EXPECT_NE(logLines[1].find("\"gone too.png\""), std::string::npos);
    // Both still stand where the file put them, without a picture.
    ASSERT_NE(root->getChildByName("pic"), nullptr);
    EXPECT_EQ(root->getChildByName("pic")->getPosition(), (kt::Vec2{5, 6}));
    // The node keeps its class without a picture, so code that casts it to a Button still works.
    EXPECT_NE(dynamic_cast<kt::ui::Button*>(root->getChildByName("go")), nullptr);
}

}  // namespace
