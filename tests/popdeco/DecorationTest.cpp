// The popcorn decoration step through real touches: the intro, every kind of item, the
// remove icons, the gestures on stickers, coming back from eating and the snapshot.
#include "DecorationFixture.h"
#include "app/drivers/PopcornEatDriver.h"
#include "engine/files/FileUtils.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/ImageFile.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "game/popcorn/PopcornEatLayer.h"

namespace {

// Plays counted under this path tell an accepted candy tap from a refused one, which must stay
// silent as well as place nothing.
const char* const kCandyTap = "sound/general/decoration_tap.mp3";

TEST_F(DecorationTest, TheIntroFillsTheBoxAndOpensTheBarLast) {
    EXPECT_FALSE(screen->isTouchOn());
    EXPECT_FALSE(node("bg_1")->isVisible());
    // The three box parts are on record before anything is chosen, one record each; the drink has
    // none until one is picked.
    EXPECT_EQ(PopcornFoodData::getDecoration("box").size(), 1u);
    EXPECT_EQ(PopcornFoodData::getDecoration("boxDown").size(), 1u);
    EXPECT_EQ(PopcornFoodData::getDecoration("box_shadow").size(), 1u);
    EXPECT_TRUE(PopcornFoodData::getDecoration("drink").empty());

    // A tap on a category while the bar grows does nothing.
    harness().step(2.0);
    EXPECT_FALSE(screen->isTouchOn());
    harness().tap(worldCentre(categoryBox("box")));
    waitForIntro();
    // Checked only after the intro has ended, so a tap that was kept back and answered late would
    // fail here too.
    EXPECT_FALSE(categoryBox("box")->isSelected());
    EXPECT_TRUE(node("bg_1")->isVisible());
    EXPECT_TRUE(node("btn_next")->isVisible());
    EXPECT_TRUE(node("btn_reset")->isVisible());
    for (const std::string& category : screen->getCategoryNames())
        EXPECT_NEAR(categoryBox(category)->getScale(), 1.0f, 0.02f) << category;
    EXPECT_EQ(screen->getCategoryNames(),
              (std::vector<std::string>{"box", "drink", "candy", "shape", "animal", "fruit"}));

    // All 77 pieces fell and nearly all of them rest inside the box.
    harness().step(2.0);
    EXPECT_EQ(pieces(), 77u);
    // In the box, or heaped over its opening.
    const std::vector<kt::Vec2>& walls = screen->getBoxPolygon()->getPolygonPoits();
    // The rim is read from the first and last points of the outline, so the polygon has to begin
    // at the left end of the opening and finish at the right end.
    const kt::Vec2 rimLeft = walls.front(), rimRight = walls.back();
    std::size_t inBox = 0;
    for (kt::Node* child : screen->getEatContainer()->getChildren()) {
        // The container has children other than popcorn, and the name is what tells the pieces
        // apart.
        if (child->getName() != "corn") continue;
        const kt::Vec2 at = child->getParent()->convertToWorldSpace(child->getPosition());
        // Both sides are in world space. With the left rim at y 300, a piece at y 549 still counts
        // as heaped and one at 550 does not; sideways it may lie less than 30 points past either
        // end.
        const bool heaped = at.y >= rimLeft.y && at.y < rimLeft.y + 250 && at.x > rimLeft.x - 30 &&
                            at.x < rimRight.x + 30;
        if (heaped || screen->getBoxPolygon()->containsPoint(at)) ++inBox;
    }
    // Where each piece comes to rest is left to the physics, so up to seven of the 77 may lie
    // elsewhere.
    EXPECT_GE(inBox, 70u);
}

// Every category of the bar offers a generous set of items, led by the remove icon, and
// every picture an icon stands for is in the asset tree.
TEST_F(DecorationTest, EveryCategoryOffersItsItemsAndEveryPictureIsThere) {
    kt::FileUtils* files = kt::FileUtils::getInstance();
    int stickerCategories = 0;
    for (const std::string& category : screen->getCategoryNames()) {
        SCOPED_TRACE(category);
        const std::vector<std::string> icons = PopcornFoodData::getIconPath(category);
        // Whatever is not box, drink or candy counts as a sticker category; with the six names the
        // intro test expects, that leaves shape, animal and fruit.
        const bool sticker = category != "box" && category != "drink" && category != "candy";
        stickerCategories += sticker;
        // Both minimums include the remove icon, so they ask for eight real stickers, or six
        // prints, drinks or candies.
        EXPECT_GE(icons.size(), sticker ? 9u : 7u);
        ASSERT_FALSE(icons.empty());
        EXPECT_EQ(icons[0], "ui/decorate/no.png");
        for (std::size_t i = 0; i < icons.size(); ++i) {
            EXPECT_TRUE(files->isFileExist(icons[i])) << icons[i];
            if (i == 0) continue;
            // Icon 0 has no picture of its own, so icon i stands for picture i - 1: icon 1 asks
            // for picture 0. A box print needs three pictures, the other categories one.
            const auto paths =
                PopcornFoodData::getDecorationPath(category, static_cast<int>(i) - 1);
            EXPECT_EQ(paths.size(), category == "box" ? 3u : 1u);
            for (const std::string& path : paths) EXPECT_TRUE(files->isFileExist(path)) << path;
        }
    }
    EXPECT_GE(stickerCategories, 3);
}

// Textures are compared by pointer, so the last check passes only if the remove icon brings back
// the very texture object the box started with.
TEST_F(DecorationTest, ABoxPrintChangesTheBoxInPlaceAndTheRemoveIconPutsItsOwnBack) {
    waitForIntro();
    chooseCategory("box");
    ASSERT_EQ(screen->getCurrentCategory(), "box");
    EXPECT_GE(screen->getItemList()->getItems().size(), 7u);  // remove + at least six prints
    // The cast is unchecked: use this only with names of nodes that are sprites.
    auto picture = [&](const char* name) {
        return static_cast<kt::Sprite*>(node(name))->getTexture();
    };
    kt::Texture* plain = picture("boxDec");
    tapItem(8);  // the round tub
    EXPECT_NE(picture("boxDec"), plain);
    // The record still points at the same node, which shows that a print swaps the texture and
    // does not build a new box.
    EXPECT_EQ(PopcornFoodData::getDecoration("box")[0].get(), node("boxDec"));
    // The back of the box is followed from one print to the next, since a print has to change more
    // than the front.
    kt::Texture* round = picture("boxDown");
    tapItem(1);
    EXPECT_NE(picture("boxDown"), round);
    tapItem(0);
    EXPECT_EQ(picture("boxDec"), plain);
}

TEST_F(DecorationTest, ChoosingADrinkTwiceLeavesOneRecordAndTheRemoveIconTakesIt) {
    waitForIntro();
    chooseCategory("drink");
    EXPECT_FALSE(node("drink_cup")->isVisible());
    tapItem(1);
    EXPECT_TRUE(node("drink_cup")->isVisible());
    EXPECT_TRUE(node("drinkDec")->isVisible());
    tapItem(3);
    // A second choice has to replace the first: two records here would mean that the drink from
    // item 1 was left behind.
    const auto records = PopcornFoodData::getDecoration("drink");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].get(), node("drinkDec"));
    EXPECT_TRUE(screen->isTouchOn());

    // Item 0 has to undo both halves of a choice, the record and the visible cup.
    tapItem(0);
    EXPECT_TRUE(PopcornFoodData::getDecoration("drink").empty());
    EXPECT_FALSE(node("drink_cup")->isVisible());
}

TEST_F(DecorationTest, CandiesLandOnlyWhereTheBoxIsOpen) {
    waitForIntro();
    chooseCategory("candy");
    tapItem(2);
    EXPECT_TRUE(node("down")->isVisible());  // where to tap

    const int tapsBefore = soundsPlayed(kCandyTap);
    // The point is given in the box picture's own coordinates, so it stays beside the walls
    // wherever the box stands on the screen.
    harness().tap(node("boxDown")->convertToWorldSpace({470, 560}));  // beside the walls
    harness().tap(insideBox(0, 200));                                 // above the opening
    // Half a second gives a wrongly accepted candy time to appear before the checks look for it.
    harness().step(0.5);
    EXPECT_TRUE(placed("candy").empty());
    EXPECT_EQ(soundsPlayed(kCandyTap), tapsBefore);

    harness().tap(insideBox());
    harness().step(0.5);
    harness().tap(insideBox(-40, -60));
    harness().step(0.5);
    ASSERT_EQ(placed("candy").size(), 2u);
    // The count is relative to the start of the tapping, so sounds played earlier do not matter;
    // two landed candies add exactly two.
    EXPECT_EQ(soundsPlayed(kCandyTap), tapsBefore + 2);
    // The hint goes away once candies have landed.
    EXPECT_FALSE(node("down")->isVisible());
    EXPECT_EQ(placed("candy")[0]->getParent(), screen->getDecorationLayer());
}

// A candy needs an icon and then a tap in the box, while a sticker is placed by the tap on its
// icon alone. That is why only the candy part taps the box.
TEST_F(DecorationTest, EachRemoveIconTakesOffOnlyItsOwnCategory) {
    waitForIntro();
    chooseCategory("candy");
    tapItem(1);
    harness().tap(insideBox());
    harness().step(0.5);
    harness().tap(insideBox(30, -40));
    harness().step(0.5);
    chooseCategory("shape");
    tapItem(1);
    tapItem(2);
    chooseCategory("animal");
    tapItem(3);
    // These counts must hold first, or the checks for empty lists below would pass without
    // anything having been removed.
    ASSERT_EQ(placed("candy").size(), 2u);
    ASSERT_EQ(placed("shape").size(), 2u);
    ASSERT_EQ(placed("animal").size(), 1u);

    chooseCategory("shape");
    tapItem(0);
    EXPECT_TRUE(placed("shape").empty());
    EXPECT_EQ(placed("animal").size(), 1u);
    EXPECT_EQ(placed("candy").size(), 2u);

    // Candies and stickers share one decoration layer, so removal has to go by category; the
    // animal must outlast this one as well.
    chooseCategory("candy");
    tapItem(0);
    EXPECT_TRUE(placed("candy").empty());
    EXPECT_EQ(placed("animal").size(), 1u);
}

TEST_F(DecorationTest, OnlyTheStickersOfTheChosenCategoryAnswerFingers) {
    waitForIntro();
    chooseCategory("shape");
    tapItem(1);
    Zub::MultiSprite* star = sticker("shape");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->getParent(), screen->getDecorationLayer());
    // The star stays on the box but no longer belongs to the chosen category, so from here on
    // fingers must pass it by.
    chooseCategory("fruit");
    const kt::Vec2 at = worldCentre(star);
    const float scale = star->getScale();
    const float rotation = star->getRotation();

    harness().drag(at, at + kt::Vec2{60, 40}, 0.4);  // move
    harness().touchDown(1, at + kt::Vec2{-30, 0});   // pinch and turn
    harness().touchDown(2, at + kt::Vec2{30, 0});
    // Over 20 frames the fingers go from 60 points apart to about 152 and turn by about 23
    // degrees, as atan(30 / 70) gives. A star that answered would visibly grow and turn.
    for (int i = 1; i <= 20; ++i) {
        harness().touchMove(1, at + kt::Vec2{-30.0f - 2 * i, -1.5f * i});
        harness().touchMove(2, at + kt::Vec2{30.0f + 2 * i, 1.5f * i});
        harness().stepFrame();
    }
    harness().touchUp(1, at);
    harness().touchUp(2, at);
    harness().step(0.2);
    // Place, scale and rotation must be untouched, so not even a small slip during the gestures is
    // accepted.
    EXPECT_EQ(worldCentre(star), at);
    EXPECT_FLOAT_EQ(star->getScale(), scale);
    EXPECT_FLOAT_EQ(star->getRotation(), rotation);

    chooseCategory("shape");
    // The same drag as before now has to work, which proves that the earlier one did start on the
    // star. Half of the 60 points is enough to pass.
    harness().drag(at, at + kt::Vec2{60, 40}, 0.4);
    EXPECT_GT(worldCentre(star).x, at.x + 30);
}

TEST_F(DecorationTest, AStickerStaysInsideTheLimitAndWithinItsScales) {
    waitForIntro();
    chooseCategory("animal");
    tapItem(2);
    Zub::MultiSprite* bunny = sticker("animal");
    ASSERT_NE(bunny, nullptr);
    const kt::Rect limit = worldRect(node("limit"));
    EXPECT_TRUE(limit.containsPoint(worldCentre(bunny)));

    // Dragged far past every edge of the limit, in small steps.
    for (kt::Vec2 way :
         {kt::Vec2{500, 0}, kt::Vec2{0, 500}, kt::Vec2{-900, 0}, kt::Vec2{0, -900}}) {
        // The start is read afresh for each drag, because the sticker stops at the limit and not
        // where the finger ended.
        const kt::Vec2 from = worldCentre(bunny);
        harness().drag(from, from + way, 1.5);
        const kt::Vec2 now = worldCentre(bunny);
        EXPECT_TRUE(limit.containsPoint(now)) << now.x << "," << now.y;
    }
    // Bring it back to the middle, then pinch it wide open and tight shut.
    const kt::Vec2 middle{limit.getMidX(), limit.getMidY()};
    harness().drag(worldCentre(bunny), middle, 1.0);
    // Both arguments are half distances: the fingers stay level and equally far from the sticker's
    // centre, so pinch(20, 300) spreads them from 40 to 600 points apart. Going there in 40 frames
    // makes it a gesture and not a jump.
    auto pinch = [&](float from, float to) {
        const kt::Vec2 at = worldCentre(bunny);
        harness().touchDown(1, at + kt::Vec2{-from, 0});
        harness().touchDown(2, at + kt::Vec2{from, 0});
        for (int i = 1; i <= 40; ++i) {
            const float d = from + (to - from) * static_cast<float>(i) / 40;
            harness().touchMove(1, at + kt::Vec2{-d, 0});
            harness().touchMove(2, at + kt::Vec2{d, 0});
            harness().stepFrame();
        }
        harness().touchUp(1, at + kt::Vec2{-to, 0});
        harness().touchUp(2, at + kt::Vec2{to, 0});
        harness().step(0.2);
    };
    pinch(20, 300);
    EXPECT_LE(bunny->getScale(), PopcornDecorationLayer::kStickerMaxScale + 1e-4f);
    // An upper bound alone would also pass for a sticker that never grew, so this asks for real
    // growth; the check for less than 0.9 does the same for shrinking.
    EXPECT_GT(bunny->getScale(), 1.3f);
    // Each round asks for a twentieth of the current scale, so four in a row push hard against the
    // lower bound.
    for (int i = 0; i < 4; ++i) pinch(40, 2);
    EXPECT_GE(bunny->getScale(), PopcornDecorationLayer::kStickerMinScale - 1e-4f);
    EXPECT_LT(bunny->getScale(), 0.9f);
}

// The eating step is pushed on top; coming back finds the box as it was left.
TEST_F(DecorationTest, ComingBackFromEatingKeepsEverythingAndDoesNotRefill) {
    waitForIntro();
    chooseCategory("shape");
    tapItem(4);
    chooseCategory("candy");
    tapItem(1);
    harness().tap(insideBox());
    harness().step(0.5);
    harness().step(2.0);
    // The count before leaving is the reference, so a box filled a second time would show up as
    // extra pieces.
    const std::size_t before = pieces();
    const kt::Vec2 at = worldCentre(sticker("shape"));

    ASSERT_TRUE(harness().tapNode("btn_next"));
    // The eating step goes on top; its back button pops it.
    PopcornEatDriver eat(harness());
    ASSERT_TRUE(eat.waitForScreen(PopcornEatDriver::kScreen, 3));
    // By now the first entry is used up; this is what lets the return skip the filling.
    EXPECT_FALSE(screen->isFirstEntry());
    ASSERT_TRUE(eat.waitForBox());
    ASSERT_TRUE(eat.tapNode(PopcornEatDriver::kBack));
    harness().step(2.0);

    // The scene that holds the old screen must be the running one again, not a newly built copy.
    EXPECT_EQ(harness().getRunningScene(), screen->getParent());
    EXPECT_EQ(pieces(), before);
    EXPECT_EQ(placed("candy").size(), 1u);
    ASSERT_EQ(placed("shape").size(), 1u);
    EXPECT_EQ(worldCentre(sticker("shape")), at);
    EXPECT_TRUE(node("bg_1")->isVisible());
    EXPECT_TRUE(node("btn_next")->isVisible());
    EXPECT_FALSE(PopcornFoodData::getDecoration("box").empty());
}

// The snapshot is the container with 200 points all round: a print of known colour shows
// where the box face is, shifted by exactly that much.
TEST_F(DecorationTest, TheSnapshotHoldsTheBoxWithRoomAllRound) {
    waitForIntro();
    chooseCategory("box");
    tapItem(1);  // print 0: white dots on sky blue
    harness().step(2.0);
    ASSERT_TRUE(harness().tapNode("btn_next"));
    harness().step(0.3);
    EXPECT_TRUE(screen->wroteSnapshot());
    const std::string file = (writable / "fileImage.png").string();
    ASSERT_TRUE(std::filesystem::exists(file));
    // The child count is tested before the first child is read, because a running scene without
    // children would have nothing at index 0.
    ASSERT_TRUE(harness().waitFor(
        [&] {
            return harness().getRunningScene()->getChildrenCount() &&
                   dynamic_cast<PopcornEatLayer*>(harness().getRunningScene()->getChildren()[0]);
        },
        2.0));

    const kt::Image image = kt::loadImageFile(file);
    const kt::Size size = screen->getEatContainer()->getContentSize();
    ASSERT_EQ(image.width(), static_cast<int>(size.width) + 400);
    ASSERT_EQ(image.height(), static_cast<int>(size.height) + 400);
    // Sky blue between the dots low on the box face, at container point p.
    kt::Node* box = node("boxDown");
    // Places on the box go through world space into container points, since the snapshot is laid
    // out by the container.
    const kt::Vec2 p =
        screen->getEatContainer()->convertToNodeSpace(box->convertToWorldSpace({135, 410}));
    auto at = [&](kt::Vec2 q) {
        // Container points count up from the bottom and image rows down from the top, so y is
        // flipped. Point (0, 0) is read from column 200 and row height - 201.
        return image.getPixel(static_cast<int>(q.x + 200),
                              image.height() - 1 - static_cast<int>(q.y + 200));
    };
    const kt::Color4B sky = at(p);
    // The tolerance of 40 leaves room for shading but not for a white dot: red would be 255 there
    // against 76 for the blue.
    EXPECT_NEAR(sky.r, 0x4c, 40);
    EXPECT_NEAR(sky.g, 0xc3, 40);
    EXPECT_NEAR(sky.b, 0xf5, 40);
    EXPECT_EQ(sky.a, 255);
    // Just below and left of the box's lower left corner the picture is empty, and so is the
    // margin; the corner itself sits exactly 200 points in.
    const kt::Vec2 corner =
        screen->getEatContainer()->convertToNodeSpace(box->convertToWorldSpace({96, 400}));
    EXPECT_EQ(at(corner - kt::Vec2{60, 60}).a, 0);
    EXPECT_GT(at(corner + kt::Vec2{25, 25}).a, 200);
    // This pixel is 20 in from the left and 20 up from the bottom, well within the 200 point
    // margin.
    EXPECT_EQ(image.getPixel(20, image.height() - 21).a, 0);
    // The popcorn stopped moving for the picture.
    for (kt::Node* child : screen->getEatContainer()->getChildren())
        if (auto* body = kt::PhysicsBody::getBody(child)) {
            EXPECT_FALSE(body->isEnabled());
        }
}

// Nothing can be created under /proc, not even by root, so the write fails whichever user runs the
// tests.
TEST_F(DecorationTest, AWritableFolderThatCannotBeWrittenDoesNotStopTheRound) {
    ::setenv("GAME_WRITABLE_DIR", "/proc/vantorel-popdeco", 1);
    waitForIntro();
    ASSERT_TRUE(harness().tapNode("btn_next"));
    harness().step(0.5);
    EXPECT_FALSE(screen->wroteSnapshot());
    // The failure has to leave a log line: the round goes on, but not silently.
    EXPECT_FALSE(harness().getTraceFacts("log PopcornDecorationLayer: could not write").empty());
    EXPECT_TRUE(harness().isRunning());
}

TEST_F(DecorationTest, ResetAsksFirstAndThenStartsAFreshBox) {
    waitForIntro();
    // A drink gives the round something that a fresh box lacks, so its missing record later proves
    // the reset.
    chooseCategory("drink");
    tapItem(2);
    ASSERT_FALSE(PopcornFoodData::getDecoration("drink").empty());
    ASSERT_TRUE(harness().tapNode("btn_reset"));
    harness().step(1.0);
    ASSERT_TRUE(harness().tapNode("btn_no"));
    harness().step(1.0);
    // Answering no has to leave the same scene running.
    EXPECT_EQ(harness().getRunningScene(), screen->getParent());
    ASSERT_TRUE(harness().tapNode("btn_reset"));
    harness().step(1.0);
    ASSERT_TRUE(harness().tapNode("btn_yes"));
    harness().step(1.0);
    EXPECT_NE(harness().getRunningScene()->getChildren().front(), screen);
    EXPECT_TRUE(PopcornFoodData::getDecoration("drink").empty());
    // One record and not two: the fresh box replaces the old entry and does not add to it.
    EXPECT_EQ(PopcornFoodData::getDecoration("box").size(), 1u);
}

TEST_F(DecorationTest, TheArrowsScrollTheBarOneTileAtATime) {
    waitForIntro();
    auto* bar = dynamic_cast<kt::ui::ScrollView*>(node("ScrollView"));
    ASSERT_NE(bar, nullptr);
    const float start = bar->getInnerContainer()->getPositionX();
    ASSERT_TRUE(harness().tapNode("next"));
    harness().step(0.5);
    const float one = bar->getInnerContainer()->getPositionX();
    // The bar goes forward by moving its content left, so x has to fall, here by more than 50
    // points.
    EXPECT_LT(one, start - 50);
    ASSERT_TRUE(harness().tapNode("pre"));
    harness().step(0.5);
    EXPECT_NEAR(bar->getInnerContainer()->getPositionX(), start, 1.0f);
}

// The robot's round of this step: every kind of item, and a sticker moved, turned and
// pinched, then on with the snapshot written.
TEST_F(DecorationTest, TheDriverPlaysTheStepThrough) {
    std::vector<std::string> marks;
    PopcornDecorationDriver robot(harness());
    // What was placed, read when the box is decorated: "next" then covers it with the eating.
    bool candies = false;
    // Starting from zero makes the last two checks fail if no shape sticker is found.
    float turned = 0, scale = 0;
    ASSERT_TRUE(robot.play([&](const std::string& label, const auto&) {
        marks.push_back(label);
        if (label != "decorated") return;
        candies = !placed("candy").empty();
        if (Zub::MultiSprite* star = sticker("shape")) {
            // Either direction of turning counts.
            turned = std::abs(star->getRotation());
            scale = star->getScale();
        }
    }));
    // The first mark has an empty label, and the order is checked along with the names.
    EXPECT_EQ(marks,
              (std::vector<std::string>{"", "box", "drink", "candies", "sticker", "decorated"}));
    EXPECT_TRUE(candies);
    EXPECT_EQ(PopcornFoodData::getDecoration("drink").size(), 1u);
    EXPECT_GT(turned, 10.0f);
    EXPECT_GT(scale, 1.1f);
    // The eating step goes on top of this one.
    EXPECT_TRUE(ScreenDriver(harness()).waitForScreen("PopcornEatLayer", 3));
    // Two scenes on the stack mean the eating step was pushed and did not replace this one.
    EXPECT_EQ(kt::Director::getInstance()->getSceneCount(), 2u);
}

}  // namespace
