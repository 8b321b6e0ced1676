#include <string>

#include "engine/files/FileUtils.h"
#include "engine/render/LayerColor.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "framework/widgets/MyBaseAdapter.h"
#include "framework/widgets/MyScollView.h"
#include "tests/widgets/WidgetFixture.h"

namespace {

// The pictures, sounds and sparkle that every decoration screen shares.
class SharedAssetsTest : public WidgetFixture {};

TEST_F(SharedAssetsTest, EveryDecorationScreenFindsItsSharedAssets) {
    kt::FileUtils* files = kt::FileUtils::getInstance();
    for (const char* sound :
         {"sound/other/category_selection_1.mp3", "sound/7.reset.mp3", "sound/choose.mp3",
          "sound/select.mp3", "sound/general/decoration_tap.mp3",
          "sound/general/decoration_others.mp3", "sound/general/decoration_sprinkle.mp3",
          "sound/general/draw_success.mp3"}) {
        SCOPED_TRACE(sound);
        EXPECT_FALSE(files->fullPathForFilename(sound).empty());
    }
    kt::Sprite* remove = kt::Sprite::create("ui/decorate/no.png");
    kt::Sprite* mark = kt::Sprite::create("ui/ui_dec/icon.png");
    ASSERT_NE(remove, nullptr);
    ASSERT_NE(mark, nullptr);
    // The mark shows around an icon of the strip (114 high), not hidden behind it.
    EXPECT_GT(mark->getContentSize().width, remove->getContentSize().width);
    EXPECT_LE(mark->getContentSize().height, 114);
    EXPECT_NE(kt::ParticleSystem::create("particles/decorateParticle.plist"), nullptr);
}

// A strip as the decoration screens show it, with the mark behind a tapped icon and a
// sparkle going off; written to the test folder for a look.
TEST_F(SharedAssetsTest, AStripWithTheMarkAndASparkle) {
    scene->addChild(kt::LayerColor::create({230, 246, 255, 255}), -1);
    Zub::MyScollView* list = Zub::MyScollView::create(560, 114);
    list->setDirection(kt::ui::ScrollView::Direction::HORIZONTAL);
    list->setSpace(20);
    list->setMarginLeft(30);
    list->setPosition(40, 200);
    list->setAdapter(Zub::MyBaseAdapter::create(
        {"ui/decorate/no.png", "ui/decorate/no.png", "ui/decorate/no.png"}));
    scene->addChild(list);
    kt::Sprite* mark = kt::Sprite::create("ui/ui_dec/icon.png");
    ASSERT_NE(mark, nullptr);
    Zub::EventSprite* first = list->getItems()[1].get();
    mark->setPosition(first->getContentSize().width / 2, first->getContentSize().height / 2);
    first->addChild(mark, -1);
    kt::ParticleSystem* sparkle = kt::ParticleSystem::create("particles/decorateParticle.plist");
    ASSERT_NE(sparkle, nullptr);
    sparkle->setPosition(320, 500);
    scene->addChild(sparkle, 30);
    harness().step(0.3);
    EXPECT_TRUE(harness().screenshot(::testing::TempDir() + "widgets_shared_assets.png"));
}

}  // namespace
