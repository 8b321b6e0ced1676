/*
 * Checks how an EventSprite hears fingers: when its listener is registered, which of its four
 * callbacks fire, and who is asked first when sprites overlap. makeSprite wires the callbacks to a
 * journal, the harness or the dispatcher supplies the touches, and each test compares the entries
 * and their order, clearing the journal between steps. The last test leaves touches aside and
 * compares the cached and uncached ways of loading a picture by counting the textures in the
 * shared cache.
 */
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/files/FileUtils.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/ImageFile.h"
#include "engine/render/TextureCache.h"
#include "framework/widgets/EventSprite.h"
#include "tests/widgets/WidgetFixture.h"

namespace {

using Zub::EventSprite;

class EventSpriteTest : public WidgetFixture {
protected:
    // A 100 x 100 sprite centred at `at` that writes "name:down", "name:move", ... to the
    // journal and claims fingers when `claims`.
    EventSprite* makeSprite(const std::string& name, kt::Vec2 at, bool claims = true,
                            kt::Node* parent = nullptr) {
        // Centred at (200, 200), such a sprite covers 150 to 250 both ways, which is what the
        // touch points in the tests rely on.
        EventSprite* sprite = EventSprite::create(picture("test/square", 100, 100));
        sprite->setName(name);
        sprite->setPosition(at);
        // The name is captured by value because the callbacks live on after this call has
        // returned.
        sprite->onTouchDown = [this, name, claims](EventSprite*, int, kt::Touch*) {
            journal.push_back(name + ":down");
            return claims;
        };
        sprite->onTouchMove = [this, name](EventSprite*, int, kt::Touch*) {
            journal.push_back(name + ":move");
        };
        sprite->onTouchEnd = [this, name](EventSprite*, int, kt::Touch*) {
            journal.push_back(name + ":end");
        };
        sprite->onTouchCancel = [this, name](EventSprite*, int, kt::Touch*) {
            journal.push_back(name + ":cancel");
        };
        (parent ? parent : scene)->addChild(sprite);
        return sprite;
    }
    kt::EventDispatcher& dispatcher() { return *kt::Director::getInstance()->getEventDispatcher(); }

    std::vector<std::string> journal;
};

using Journal = std::vector<std::string>;

TEST_F(EventSpriteTest, TheListenerComesOnEntryAndGoesOnExit) {
    EventSprite* sprite = EventSprite::create(picture("test/square", 100, 100));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getListener(), nullptr);
    EXPECT_FALSE(sprite->isEnable()) << "no listener yet";
    sprite->setPosition(200, 200);
    scene->addChild(sprite);
    ASSERT_NE(sprite->getListener(), nullptr);
    EXPECT_TRUE(dispatcher().hasEventListener(sprite->getListener()));
    EXPECT_TRUE(sprite->isEnable());

    // Holds a reference, so that leaving the tree does not destroy the sprite.
    kt::RefPtr<EventSprite> keep(sprite);
    sprite->removeFromParentAndCleanup(false);
    // The sprite still has its listener object; only the registration with the dispatcher is gone.
    EXPECT_FALSE(dispatcher().hasEventListener(sprite->getListener()));
    // Back in the tree it hears again, with the same listener.
    kt::EventListener* first = sprite->getListener();
    scene->addChild(sprite);
    EXPECT_EQ(sprite->getListener(), first);
    EXPECT_TRUE(dispatcher().hasEventListener(first));
}

TEST_F(EventSpriteTest, TheFourCallbacksFollowTheFinger) {
    EventSprite* sprite = makeSprite("a", {200, 200});
    // Ends at (230, 220), still on the sprite, so the lift counts as an end.
    harness().drag({200, 200}, {230, 220}, 0.1);
    ASSERT_GE(journal.size(), 3u);
    EXPECT_EQ(journal.front(), "a:down");
    EXPECT_EQ(journal[1], "a:move");
    EXPECT_EQ(journal.back(), "a:end");

    journal.clear();
    // Starts on the sprite and lifts at (400, 400), well beyond its edge at 250. The sprite keeps
    // hearing the finger but reports a cancel in place of an end.
    harness().drag({200, 200}, {400, 400}, 0.1);  // released outside
    EXPECT_EQ(journal.back(), "a:cancel");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a:end"), 0);

    journal.clear();
    harness().tap({400, 400});  // outside: not claimed
    EXPECT_TRUE(journal.empty());

    // A locked sprite hears no moves; the lift unlocks it.
    journal.clear();
    harness().touchDown(0, {200, 200});
    // Locked while the finger is down, so the move to (210, 200) leaves no entry although it stays
    // on the sprite.
    sprite->setLockMove(true);
    harness().touchMove(0, {210, 200});
    harness().touchUp(0, {210, 200});
    EXPECT_EQ(journal, (Journal{"a:down", "a:end"}));
    EXPECT_FALSE(sprite->isLockMove());

    // A cancelled finger (the app leaving) reports a cancel.
    journal.clear();
    harness().touchDown(0, {200, 200});
    dispatcher().cancelAllTouches();
    EXPECT_EQ(journal, (Journal{"a:down", "a:cancel"}));

    // Hidden, or with no down callback, it refuses fingers.
    journal.clear();
    // Two refusals in turn: first hidden with its callbacks in place, then visible again but
    // without onTouchDown. The end callback is still set, yet it must not fire for a finger that
    // was never claimed.
    sprite->setVisible(false);
    harness().tap({200, 200});
    sprite->setVisible(true);
    sprite->onTouchDown = nullptr;
    harness().tap({200, 200});
    EXPECT_TRUE(journal.empty());
}

TEST_F(EventSpriteTest, SwallowEnableAndFixedPriorityDecideWhoHears) {
    EventSprite* below = makeSprite("below", {200, 200});
    EventSprite* above = makeSprite("above", {220, 200});
    // The sprites cover x 150..250 and 170..270, so 210 lies on both. The one added later is in
    // front and is asked first.
    harness().tap({210, 200});
    EXPECT_EQ(journal, (Journal{"above:down", "below:down", "above:end", "below:end"}))
        << "not swallowing: both hear";

    journal.clear();
    above->setSwallowTouches(true);
    harness().tap({210, 200});
    EXPECT_EQ(journal, (Journal{"above:down", "above:end"}));

    journal.clear();
    // Its swallowing is still on, but a disabled sprite takes no finger, so the touch reaches the
    // one below.
    above->setEnable(false);
    EXPECT_FALSE(above->isEnable());
    harness().tap({210, 200});
    EXPECT_EQ(journal, (Journal{"below:down", "below:end"}));
    above->setEnable(true);

    // A fixed priority below zero is asked before every scene-graph listener.
    journal.clear();
    // Needed besides the priority: without swallowing, the sprite above would hear the finger as
    // well.
    below->setSwallowTouches(true);
    // The sprite above is enabled and swallowing again, so it would win by scene order. That only
    // "below" is heard shows that -1 was asked first.
    below->setTouchProtity(-1);
    harness().tap({210, 200});
    EXPECT_EQ(journal, (Journal{"below:down", "below:end"}));
}

TEST_F(EventSpriteTest, TheNoCacheReadLeavesTheTextureCacheAlone) {
    const std::string file =
        kt::FileUtils::getInstance()->getWritablePath() + "event_sprite_nocache.png";
    kt::Image image(30, 20);
    image.fill({10, 200, 30, 255});
    ASSERT_TRUE(kt::savePng(image, file));
    // Nor does it read round the asset folders: a picture elsewhere is not found.
    const std::string outside = ::testing::TempDir() + "event_sprite_nocache_outside.png";
    ASSERT_TRUE(kt::savePng(image, outside));
    EXPECT_EQ(EventSprite::createWithNoCache(outside), nullptr);
    std::filesystem::remove(outside);

    kt::TextureCache* cache = kt::TextureCache::getInstance();

    // Taken before either read: the uncached one must leave this number as it is, the ordinary one
    // must raise it by 1.
    const std::size_t before = cache->getTextureCount();
    EventSprite* sprite = EventSprite::createWithNoCache(file);
    ASSERT_NE(sprite, nullptr);
    // The size of the picture written above, so the file really was read.
    EXPECT_EQ(sprite->getContentSize(), (kt::Size{30, 20}));
    EXPECT_EQ(cache->getTextureCount(), before);
    EXPECT_EQ(EventSprite::createWithNoCache(file + ".missing"), nullptr);

    // The same file as before. Had the uncached read left a texture behind, the count would
    // already have gone up earlier.
    ASSERT_NE(EventSprite::create(file), nullptr);
    EXPECT_EQ(cache->getTextureCount(), before + 1) << "the ordinary read caches";
    std::filesystem::remove(file);
}

}  // namespace
