// The soda decoration step through its driver: the stages and the lid, the items of every
// category, the snapshot and the clipping.
#include <cmath>
#include <filesystem>

#include "SodaDecorationFixture.h"
#include "engine/audio/AudioRequest.h"
#include "engine/platform/Application.h"
#include "engine/render/Image.h"
#include "engine/render/ImageFile.h"
#include "engine/render/MovingGroup.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/CheckBox.h"
#include "framework/StudioLayer.h"
#include "framework/components/PolygonHelp.h"
#include "framework/widgets/MultiSprite.h"
#include "framework/widgets/MyScollView.h"
#include "game/decoration/AddSprinkle.h"

namespace {

using Driver = SodaDecorationDriver;
// The watch loop counts its time in this unit, so a 3 s watch is about 180 steps. The growth
// checks allow 1.5 of it, 25 ms, well under the 150 ms between two boxes.
constexpr double kFrame = 1.0 / 60;

// When each check box starts to grow, counted from the moment the buttons start to come in.
struct Growth {
    // Indexed like the names given to watchGrowth. Holds harness times while the watch runs and is
    // shifted to the buttons' moment just before it is returned.
    std::vector<double> starts;  // per box; -1 never
    double touchesOn = -1;
};

// The helpers reach nodes through the running app, so a test calls launch() or launchReady()
// first. Changes to the scene file or the pictures have to come before that.
class SodaDecorationSteps : public SodaDecorationTest {
protected:
    // Steps the app itself for the whole window and notes the first frame on which each thing is
    // seen, then subtracts the buttons' moment: buttons at 1.00 s and a box at 1.45 s give 0.45.
    // The next button has to be hidden when the watch starts and appear within the window, or the
    // times have no proper origin.
    Growth watchGrowth(const std::vector<std::string>& boxes, double seconds) {
        Growth growth;
        growth.starts.assign(boxes.size(), -1);
        double buttons = -1;
        for (double t = 0; t < seconds; t += kFrame) {
            harness().stepFrame();
            const double now = harness().getTime();
            kt::Node* next = harness().findNode(Driver::kNext);
            // Only the first sighting counts. The button serves as the mark for the whole row of
            // buttons coming in.
            if (buttons < 0 && next && ScreenDriver::isVisible(next)) buttons = now;
            if (growth.touchesOn < 0 && touchesOn()) growth.touchesOn = now;
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                kt::Node* box = harness().findNode(boxes[i]);
                // A waiting box has scale 0, so the first scale above 0 is the start of its
                // growth. Nodes are looked up anew on each frame, which copes with a box that is
                // not in the scene yet.
                if (growth.starts[i] < 0 && box && box->getScale() > 0) growth.starts[i] = now;
            }
        }
        // A box that never grew keeps its -1 unshifted, so a test can tell it by a negative start.
        for (double& start : growth.starts)
            if (start >= 0) start -= buttons;
        if (growth.touchesOn >= 0) growth.touchesOn -= buttons;
        return growth;
    }

    // The count covers the test so far and is not reset between steps, so a test either expects
    // the total or compares with a count taken earlier.
    int effects(const std::string& path) const {
        return soundRequests(kt::AudioRequestKind::PlayEffect, path);
    }
    // Null when the node is missing or is no sprite.
    kt::Sprite* sprite(const std::string& name) { return dynamic_cast<kt::Sprite*>(node(name)); }
    // The picture a sprite shows, by the texture it draws from.
    const kt::Texture* pictureOf(const std::string& name) {
        kt::Sprite* s = sprite(name);
        return s ? s->getTexture() : nullptr;
    }
    // For comparing with pictureOf() by pointer, which relies on one path giving one shared
    // texture. The sprite made here is let go on return, so the result is to be compared and not
    // drawn with.
    const kt::Texture* picture(const std::string& path) {
        kt::RefPtr<kt::Sprite> s(kt::Sprite::create(path));
        return s ? s->getTexture() : nullptr;
    }
    // Places one topping of the current category and waits for it to land.
    void placeTopping(std::size_t item) {
        // A failed ASSERT leaves only this helper; the calling test runs on with the failure
        // recorded.
        ASSERT_TRUE(driver().tapItem(item));
        ASSERT_TRUE(driver().waitUntilSettled());
    }
    // A solid square in the decoration layer, at a point of the cup's own space.
    kt::Sprite* paintSquare(kt::Vec2 inCup, kt::Color4B colour) {
        // The RefPtr holds the texture until the sprite has taken it up. The returned square
        // belongs to the decoration layer, so it moves and is clipped with the other decorations
        // there.
        kt::Image image(16, 16);
        image.fill(colour);
        kt::RefPtr<kt::Texture> texture(kt::Texture::create(std::move(image)));
        kt::Sprite* square = kt::Sprite::createWithTexture(texture.get());
        // The decoration layer has a coordinate space of its own, so the point goes from the cup's
        // space to the world and from there into the layer's.
        square->setPosition(screen->getDecorationLayer()->convertToNodeSpace(
            node(Driver::kCup)->convertToWorldSpace(inCup)));
        screen->getDecorationLayer()->addChild(square);
        return square;
    }
};

// --- The stages ---------------------------------------------------------------------------

TEST_F(SodaDecorationSteps, TheDriverPlaysTheWholeStepAndWritesTheSnapshot) {
    launch();
    // Names a folder for pictures of the run. When it is unset the step is played and checked in
    // the same way and no pictures are kept.
    const char* shots = std::getenv("SODADECO_SHOTS");
    // Put before each label, so the file names tell the order of the stages and a repeated label
    // does not overwrite an earlier picture.
    int shot = 0;
    ASSERT_TRUE(driver().play([&](const std::string& label, const ScreenDriver::CarryOn&) {
        if (shots)
            harness().screenshot(std::string(shots) + "/" + std::to_string(shot++) + "-" + label +
                                 ".png");
    }));
    ASSERT_TRUE(std::filesystem::exists(snapshotPath()));
    const kt::Image snapshot = kt::loadImageFile(snapshotPath());
    const kt::Size layer = screen->getDecorationLayer()->getContentSize();
    // The snapshot is 75 wider than the layer on either side: a layer 300 wide gives a picture 450
    // wide. The height gets no margin.
    EXPECT_EQ(snapshot.width(), static_cast<int>(layer.width) + 150);
    EXPECT_EQ(snapshot.height(), static_cast<int>(layer.height));
    EXPECT_FALSE(screen->isFirstEntry());
    // The eating step follows.
    EXPECT_TRUE(ScreenDriver(harness()).waitForScreen("SodaEatLayer", 3));
    if (shots)
        std::filesystem::copy_file(snapshotPath(), std::string(shots) + "/fileImage.png",
                                   std::filesystem::copy_options::overwrite_existing);
}

// The glass and everything on it are held in one moving group: drawn every frame, the cup
// takes its poses (the lid's and back) as one picture, and is drawn straight at rest.
TEST_F(SodaDecorationSteps, TheCupTakesItsPosesAsOnePicture) {
    launchReady();
    auto* group = dynamic_cast<kt::MovingGroup*>(node("cupContents"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getParent(), node(Driver::kCup));
    // With the group as the cup's only child, no part of the glass can be drawn outside the
    // picture while the cup moves.
    ASSERT_EQ(node(Driver::kCup)->getChildren().size(), 1u);
    for (const char* part : {"cupBack", "soda_cola1", "lid0", Driver::kStraw, "eatContainer",
                             Driver::kCupDesign, "lid1"})
        EXPECT_EQ(node(part)->getParent(), group) << part;

    // Whether the group shows its picture is asked after a draw, so each stepped frame is rendered
    // here explicitly.
    auto draw = [this] {
        app->getRenderer().renderScene(kt::Director::getInstance()->getRunningScene());
    };
    // Counts the frames on which the group was drawn as a picture; true adds 1.
    auto framesShowingPicture = [&](int frames) {
        int shown = 0;
        for (int i = 0; i < frames; ++i) {
            harness().stepFrame();
            draw();
            shown += group->isShowingPicture();
        }
        return shown;
    };
    draw();
    EXPECT_FALSE(group->isShowingPicture());
    // The pose for the lid takes 1.2 s.
    ASSERT_TRUE(driver().pressNext());
    // 1.2 s is 72 frames. Watching 80 covers the whole move, and asking for 66 leaves six frames
    // of slack for where it starts and ends.
    EXPECT_GE(framesShowingPicture(80), 66);
    EXPECT_EQ(framesShowingPicture(10), 0);
    // At rest the picture's memory is given back too, not just left undrawn.
    EXPECT_EQ(group->pictureBytes(), 0u);

    // Back to the decorating pose (0.8 s) half a second after the lid has landed.
    ASSERT_TRUE(driver().waitForLid());
    ASSERT_TRUE(driver().dragLid());
    // Read while the cup is still in the lid's pose, to show below that the way back makes it
    // smaller.
    const float scaleOnTheLid = node(Driver::kCup)->getScale();
    draw();
    // The half second of waiting and the 0.8 s move are 30 + 48 frames, well within 150. Of the 48
    // moving ones, 44 must show the picture.
    EXPECT_GE(framesShowingPicture(150), 44);
    EXPECT_LT(node(Driver::kCup)->getScale(), scaleOnTheLid);
    EXPECT_EQ(framesShowingPicture(10), 0);
}

TEST_F(SodaDecorationSteps, PressingNextTwiceCannotSkipTheLid) {
    launchReady();
    // Taken once, before the first press: the later taps must land on the same spot although the
    // button has gone from it.
    const kt::Vec2 next = centre(Driver::kNext);
    harness().tap(next);
    harness().tap(next);
    // The third tap comes half a second later, so it tries the spot while the lid stage is under
    // way and not just in the same instant.
    harness().step(0.5);
    harness().tap(next);
    EXPECT_FALSE(ScreenDriver::isVisible(node(Driver::kNext)));
    EXPECT_FALSE(std::filesystem::exists(snapshotPath()));
    EXPECT_FALSE(driver().isLidPlaced());

    // A lid dropped far from the glass goes back and the stage waits.
    ASSERT_TRUE(driver().waitForLid());
    const kt::Vec2 lid = centre(Driver::kLid);
    harness().drag(lid, {600, 80}, 0.5);
    // Time for the dropped lid to travel back before its state is read.
    harness().step(1.5);
    EXPECT_FALSE(driver().isLidPlaced());
    EXPECT_FALSE(ScreenDriver::isVisible(node(Driver::kNext)));

    ASSERT_TRUE(driver().dragLid());
    ASSERT_TRUE(driver().waitForSecondStage());
    // Two nodes stand for the lid: the one that is dragged disappears and lid1 shows in its place
    // on the glass.
    EXPECT_TRUE(ScreenDriver::isVisible(node("lid1")));
    EXPECT_FALSE(ScreenDriver::isVisible(node(Driver::kLid)));
    EXPECT_FALSE(screen->hasRimBand());
    // Placing the lid does not write the snapshot. That is left to the next press of the button,
    // now in the second stage.
    EXPECT_FALSE(std::filesystem::exists(snapshotPath()));
    ASSERT_TRUE(driver().pressNext());
    EXPECT_TRUE(std::filesystem::exists(snapshotPath()));
}

TEST_F(SodaDecorationSteps, TheBoxesGrowOneAfterAnotherAndTouchesComeBackWithTheFirst) {
    // Five categories, as a bar may hold: the delays are (n - i - 1) x 0.15 s.
    editScene([](nlohmann::json& scene) {
        // Erasing index 5 takes the sixth box off the bar and leaves five. The edit has to come
        // before launch(), which reads the changed copy.
        auto& ui = scene["root"]["children"][1]["children"];
        for (auto& layer : ui)
            if (layer["name"] == "uiLayer")
                for (auto& bar : layer["children"])
                    if (bar["name"] == "ScrollView") bar["children"].erase(5);
    });
    // launchReady() would wait until the boxes are in, and their growth could no longer be watched
    // from the start.
    launch();
    ASSERT_EQ(screen->getCategoryNames().size(), 5u);
    EXPECT_FALSE(touchesOn());
    const Growth first = watchGrowth({"cup", "straw", "sprinkle", "candy"}, 3);
    const double tolerance = 1.5 * kFrame;
    // With n = 5 the cup has i = 0, so (5 - 0 - 1) x 0.15 = 0.6. The straw gets 0.45 and the
    // sprinkles 0.3: the row fills from its far end towards the first box.
    EXPECT_NEAR(first.starts[0], 0.6, tolerance);
    EXPECT_NEAR(first.starts[1], 0.45, tolerance);
    EXPECT_NEAR(first.starts[2], 0.3, tolerance);
    EXPECT_LT(first.starts[3], 0);  // the later ones wait for the lid
    // The same moment as the cup's start, which is the last of this stage's boxes to grow.
    EXPECT_NEAR(first.touchesOn, 0.6, tolerance);

    ASSERT_TRUE(driver().waitForFirstStage());
    ASSERT_TRUE(driver().pressNext());
    ASSERT_TRUE(driver().dragLid());
    // Pressing next hid the button, so its return after the lid gives this second watch a new
    // origin.
    const Growth second = watchGrowth({"candy", "topping"}, 4);
    // The delays still count along the whole bar and not along this stage's boxes: the candy has i
    // = 3, so (5 - 3 - 1) x 0.15 = 0.15, and the topping, i = 4, starts at once.
    EXPECT_NEAR(second.starts[0], 0.15, tolerance);
    EXPECT_NEAR(second.starts[1], 0.0, tolerance);
}

TEST_F(SodaDecorationSteps, ABarOfOneBoxStillGivesTouchesBack) {
    // The shortest bar, where the first box is also the last: (1 - 0 - 1) x 0.15 = 0. Touches must
    // come back even though there is no delay to wait for.
    editScene([](nlohmann::json& scene) {
        for (auto& layer : scene["root"]["children"][1]["children"])
            if (layer["name"] == "uiLayer")
                for (auto& bar : layer["children"])
                    if (bar["name"] == "ScrollView")
                        bar["children"] = nlohmann::json::array({bar["children"][0]});
    });
    launch();
    ASSERT_EQ(screen->getCategoryNames().size(), 1u);
    const Growth growth = watchGrowth({"cup"}, 2.5);
    EXPECT_NEAR(growth.starts[0], 0.0, 1.5 * kFrame);
    EXPECT_NEAR(growth.touchesOn, 0.0, 1.5 * kFrame);
    EXPECT_TRUE(touchesOn());
    ASSERT_TRUE(driver().chooseCategory("cup"));
}

// --- Cups and straws ----------------------------------------------------------------------

TEST_F(SodaDecorationSteps, ASecondStrawReplacesTheFirstAndItsRemoveIconTakesItAway) {
    launchReady();
    ASSERT_TRUE(driver().chooseCategory("straw"));
    ASSERT_TRUE(driver().tapItem(1));
    EXPECT_FALSE(touchesOn());  // the straw is flying
    ASSERT_TRUE(driver().waitUntilSettled());
    ASSERT_TRUE(driver().tapItem(3));
    ASSERT_TRUE(driver().waitUntilSettled());

    const auto records = SodaFoodData::getDecoration("straw");
    // One record after two straws: the second takes over the first one's place and is not added
    // beside it.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].get(), node(Driver::kStraw));
    EXPECT_TRUE(ScreenDriver::isVisible(node(Driver::kStraw)));
    // Icon 0 is the remove icon, so icon i places picture i - 1: tapping 3 gives straw2.
    EXPECT_EQ(pictureOf(Driver::kStraw), picture("PNG/soda_make3dec/straw/straw2.png"));
    EXPECT_TRUE(node("strawUILayer")->getChildren().empty());

    ASSERT_TRUE(driver().tapItem(0));
    // The straw's node stays in the scene and is only hidden, while its record is dropped.
    EXPECT_FALSE(ScreenDriver::isVisible(node(Driver::kStraw)));
    EXPECT_TRUE(SodaFoodData::getDecoration("straw").empty());
    EXPECT_EQ(effects("sound/7.reset.mp3"), 1);
}

TEST_F(SodaDecorationSteps, TheCupsRemoveIconRestoresThePlainCupAndKeepsItsRecord) {
    launchReady();
    kt::Node* cup = node(Driver::kCupDesign);
    // The plain cup is on record from the start, before anything is chosen. Unlike the straw's,
    // this record must outlast the remove icon.
    ASSERT_EQ(SodaFoodData::getDecoration("cup").size(), 1u);
    ASSERT_TRUE(driver().chooseCategory("cup"));
    ASSERT_TRUE(driver().tapItem(3));
    EXPECT_EQ(pictureOf(Driver::kCupDesign), picture("PNG/soda_make3dec/cup/cup2.png"));
    EXPECT_EQ(effects("sound/general/draw_success.mp3"), 1);
    ASSERT_TRUE(driver().tapItem(0));
    EXPECT_EQ(pictureOf(Driver::kCupDesign), picture(SodaDecorationLayer::kPlainCup));
    const auto records = SodaFoodData::getDecoration("cup");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].get(), cup);
}

// --- Sprinkles ----------------------------------------------------------------------------

TEST_F(SodaDecorationSteps, SprinklesAreTappedOnFromOneToolThatTheRemoveIconTakesAway) {
    launchReady();
    ASSERT_TRUE(driver().chooseCategory("sprinkle"));
    ASSERT_TRUE(driver().tapItem(1));
    AddSprinkle* tool = screen->getSprinkleTool();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->getName(), "sprinkledec");
    EXPECT_EQ(tool->getParent(), screen->getDecorationLayer());
    EXPECT_TRUE(ScreenDriver::isVisible(node("down")));
    EXPECT_FALSE(ScreenDriver::isVisible(node("tempMilkshake")));
    // One top per unit of the layer's width, so a sprinkle's x, cut to a whole number, is the
    // index of its column.
    EXPECT_EQ(tool->getColumnTops().size(),
              static_cast<std::size_t>(screen->getDecorationLayer()->getContentSize().width));

    // From high above the ice cream every sprinkle falls onto the top of the shape below it.
    driver().tapOverCream({0, 150});
    // Lets the sprinkles finish falling, since their resting places are checked next.
    harness().step(1.0);
    EXPECT_FALSE(tool->getChildren().empty());
    for (kt::Node* sprinkle : tool->getChildren()) {
        const auto column = static_cast<std::size_t>(sprinkle->getPositionX());
        // Checked before the column is used as an index just below.
        ASSERT_LT(column, tool->getColumnTops().size());
        const int top = tool->getColumnTops()[column];
        // A top of 0 marks a column with nothing in it to land on.
        EXPECT_GT(top, 0) << "a sprinkle over an empty column at " << column;
        EXPECT_LE(sprinkle->getPositionY(), static_cast<float>(top));
        // A sprinkle may lie on the top or up to 119 below it: a top of 300 allows 181 to 300.
        EXPECT_GE(sprinkle->getPositionY(), static_cast<float>(top - 119));
    }
    EXPECT_EQ(effects("sound/general/decoration_sprinkle.mp3"), 1);
    EXPECT_FALSE(ScreenDriver::isVisible(node("down")));  // the prompt goes at the first tap

    // Another kind keeps the same tool.
    ASSERT_TRUE(driver().tapItem(3));
    // The kind is changed on the tool in use, so its picture list is what differs afterwards.
    EXPECT_EQ(screen->getSprinkleTool(), tool);
    EXPECT_EQ(tool->getSprinklePaths().front(), "PNG/soda_make3dec/sprinkles/sprinkle2.png");

    // Another category leaves the tool where it is, switched off; the next sprinkles get a
    // new one. The remove icon takes both.
    ASSERT_TRUE(driver().chooseCategory("cup"));
    EXPECT_EQ(screen->getSprinkleTool(), nullptr);
    EXPECT_FALSE(tool->isEnable());
    ASSERT_TRUE(driver().chooseCategory("sprinkle"));
    ASSERT_TRUE(driver().tapItem(2));
    ASSERT_NE(screen->getSprinkleTool(), nullptr);
    EXPECT_NE(screen->getSprinkleTool(), tool);
    EXPECT_EQ(driver().decorations("sprinkle").size(), 2u);

    ASSERT_TRUE(driver().tapItem(0));
    // Both tools have left the layer by now, so the tool pointer taken earlier is not to be used
    // from here on.
    EXPECT_EQ(screen->getSprinkleTool(), nullptr);
    EXPECT_TRUE(driver().decorations("sprinkle").empty());
}

// --- Reset --------------------------------------------------------------------------------

TEST_F(SodaDecorationSteps, AConfirmedResetBuildsTheStepAfresh) {
    launchReady();
    ASSERT_TRUE(driver().chooseCategory("straw"));
    ASSERT_TRUE(driver().tapItem(1));
    ASSERT_TRUE(driver().waitUntilSettled());
    ASSERT_EQ(SodaFoodData::getDecoration("straw").size(), 1u);
    // Holding the old layer keeps its address taken, so the new layer cannot be given the same one
    // and the comparison below means something.
    kt::RefPtr<SodaDecorationLayer> old(screen);

    ASSERT_TRUE(driver().tapNode(Driver::kReset));
    ASSERT_TRUE(driver().waitUntilShown("btn_yes", 2));
    harness().step(0.6);
    ASSERT_TRUE(driver().tapNode("btn_yes"));
    // The dialog answers once it has closed.
    ASSERT_TRUE(
        harness().waitFor([&] { return !harness().getTraceFacts("dialog-closed 0").empty(); }, 3));
    harness().step(0.1);
    // The fixture's screen still points to the old layer, so the new one is looked for among the
    // running scene's children.
    SodaDecorationLayer* fresh = nullptr;
    for (kt::Node* child : harness().getRunningScene()->getChildren())
        if (auto* layer = dynamic_cast<SodaDecorationLayer*>(child)) fresh = layer;
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old.get());
    EXPECT_TRUE(SodaFoodData::getDecoration("straw").empty());
    const auto cups = SodaFoodData::getDecoration("cup");
    ASSERT_EQ(cups.size(), 1u);
    // The cup's record has to point into the new layer. One left over from the old layer would
    // pass the size check and fail here.
    EXPECT_EQ(cups[0].get(), fresh->getStudioLayer()->getNodeByName(Driver::kCupDesign));
    EXPECT_EQ(effects("sound/7.reset.mp3"), 1);
    EXPECT_TRUE(driver().waitForFirstStage());
}

// --- Candies and toppings -----------------------------------------------------------------

TEST_F(SodaDecorationSteps, CandiesDropOnlyInsideTheCupsOpening) {
    // Candies share the popcorn's pictures; any picture will do for where they land.
    addPicture("PNG/popcorn_make_4dec/candy/candy0.png", "PNG/soda_make3dec/topping/topping0.png");
    launchReady();
    toSecondStage();
    ASSERT_TRUE(driver().chooseCategory("candy"));
    screen->freeClick(nullptr, 1, screen->getItemList());
    // Counted before the taps under test, so that only what they add is judged.
    const int taps = effects("sound/general/decoration_tap.mp3");

    // Low in the glass: inside the decorations, outside the opening.
    harness().tap(node(Driver::kCup)->convertToWorldSpace({110, 60}));
    harness().step(0.3);
    EXPECT_EQ(effects("sound/general/decoration_tap.mp3"), taps);
    EXPECT_TRUE(driver().decorations("candy").empty());

    driver().tapOverCream({10, 20});
    driver().tapOverCream({-30, 0});
    harness().step(0.3);
    // Exactly two more: the tap low in the glass made neither a sound nor a candy.
    EXPECT_EQ(effects("sound/general/decoration_tap.mp3"), taps + 2);
    const auto candies = driver().decorations("candy");
    ASSERT_EQ(candies.size(), 2u);
    // The cup is scaled and its candies with it, so the candy's own scale times the cup's is what
    // is bounded: 0.5 in a cup at 0.8 counts as 0.4. The limits are 0.4 and 0.69 with 0.001 for
    // rounding.
    const float cupScale = node(Driver::kCup)->getScale();
    for (kt::Node* candy : candies) {
        EXPECT_EQ(candy->getParent(), screen->getDecorationLayer());
        EXPECT_GE(candy->getScale() * cupScale, 0.399f);
        EXPECT_LE(candy->getScale() * cupScale, 0.691f);
    }
    // Choosing another category ends the tapping.
    ASSERT_TRUE(driver().chooseCategory("topping"));
    driver().tapOverCream({0, 10});
    EXPECT_EQ(driver().decorations("candy").size(), 2u);
}

TEST_F(SodaDecorationSteps, AToppingFliesOnACurveOverTheGlassOntoTheIceCream) {
    launchReady();
    toSecondStage();
    ASSERT_TRUE(driver().chooseCategory("topping"));
    Zub::EventSprite* icon = driver().itemList()->getItems()[2].get();
    // The middle of the icon in world space, where the flight starts. It is taken before the tap,
    // while the icon is at rest.
    const kt::Vec2 from = icon->convertToWorldSpace(
        {icon->getContentSize().width / 2, icon->getContentSize().height / 2});
    const kt::Vec2 to = driver().creamCentre();
    ASSERT_TRUE(driver().tapItem(2));
    EXPECT_FALSE(touchesOn());
    // The topping is already on record while it flies, which is how the test gets hold of it.
    const auto flying = driver().decorations("topping");
    ASSERT_EQ(flying.size(), 1u);
    kt::Node* topping = flying[0];

    // Along the way it stays on the cubic curve from the icon to the ice cream whose two
    // control points are both (t.x / 2, 850).
    const kt::Vec2 control{to.x / 2, 850};
    // Measures against 2001 points along the curve and keeps the nearest, so the test need not
    // know how the flight is timed. As the two control points are equal their weights are joined:
    // at t = 0.5 the point is 0.125 from + 0.75 control + 0.125 to.
    auto distanceToCurve = [&](kt::Vec2 p) {
        float best = 1e9f;
        for (int i = 0; i <= 2000; ++i) {
            const float t = static_cast<float>(i) / 2000, u = 1 - t;
            const kt::Vec2 b =
                from * (u * u * u) + control * (3 * u * u * t + 3 * u * t * t) + to * (t * t * t);
            best = std::min(best, (b - p).length());
        }
        return best;
    };
    // Samples at 0.17, 0.34 and 0.51 s, while the topping is still in the air.
    for (int sample = 0; sample < 3; ++sample) {
        harness().step(0.17);
        // Goes through the parent of the moment, because the topping changes parents on landing;
        // world points stay comparable throughout.
        const kt::Vec2 at = topping->getParent()->convertToWorldSpace(topping->getPosition());
        EXPECT_LT(distanceToCurve(at), 1.5f) << "sample " << sample;
        EXPECT_GT(at.y, std::min(from.y, to.y) + 20) << "it arcs up, not straight";
    }

    ASSERT_TRUE(driver().waitUntilSettled());
    EXPECT_TRUE(touchesOn());
    EXPECT_EQ(topping->getParent(), screen->getTopLayer());
    const kt::Vec2 landed = topping->getParent()->convertToWorldSpace(topping->getPosition());
    EXPECT_NEAR(landed.x, to.x, 1);
    EXPECT_NEAR(landed.y, to.y, 1);
    EXPECT_EQ(effects("sound/general/decoration_others.mp3"), 1);

    // It moves with a finger, and a pinch makes it bigger, never past 1.56.
    ASSERT_TRUE(driver().moveTopping(topping, {20, -15}));
    const kt::Vec2 moved = topping->getParent()->convertToWorldSpace(topping->getPosition());
    EXPECT_NEAR(moved.x, to.x + 20, 2);
    EXPECT_NEAR(moved.y, to.y - 15, 2);
    const float before = topping->getScale();
    // A modest pinch first shows that the size does change. The one of 600 then pushes against the
    // limit.
    ASSERT_TRUE(driver().pinchTopping(topping, 60));
    EXPECT_GT(topping->getScale(), before);
    ASSERT_TRUE(driver().pinchTopping(topping, 600));
    EXPECT_LE(topping->getScale(), 1.56f + 1e-4f);
    // Its middle cannot be dragged out of the opening.
    ASSERT_TRUE(driver().moveTopping(topping, {0, -400}));
    EXPECT_TRUE(PolygonHelp::isPointInPolygon(
        topping->getParent()->convertToWorldSpace(topping->getPosition()),
        screen->getDropPolygon()));
}

TEST_F(SodaDecorationSteps, AToppingsRemoveIconTakesAllOfItsKindAndNothingElse) {
    launchReady();
    toSecondStage();
    ASSERT_TRUE(driver().chooseCategory("topping"));
    // Two different toppings, so that the remove icon is seen to take the whole category and not
    // just one picture's items.
    placeTopping(1);
    placeTopping(4);
    ASSERT_TRUE(driver().chooseCategory("cookie"));
    placeTopping(2);
    // Deselecting keeps the category's own decorations movable, and only them.
    auto* cookie = dynamic_cast<Zub::MultiSprite*>(driver().decorations("cookie")[0]);
    auto* fruit = dynamic_cast<Zub::MultiSprite*>(driver().decorations("topping")[0]);
    ASSERT_TRUE(cookie && fruit);
    // The cookie box is the chosen one, so tapping it again deselects it.
    harness().tapNode("cookie");
    harness().step(0.5);
    EXPECT_TRUE(cookie->isEnable());
    EXPECT_FALSE(fruit->isEnable());

    ASSERT_TRUE(driver().chooseCategory("topping"));
    // Choosing a category hands the touches to its own decorations: those of the one left before
    // are switched off in the same step.
    EXPECT_TRUE(fruit->isEnable());
    EXPECT_FALSE(cookie->isEnable());
    ASSERT_EQ(driver().decorations("topping").size(), 2u);
    ASSERT_TRUE(driver().tapItem(0));
    EXPECT_TRUE(driver().decorations("topping").empty());
    ASSERT_EQ(driver().decorations("cookie").size(), 1u);
    EXPECT_EQ(driver().decorations("cookie")[0]->getParent(), screen->getTopLayer());
}

// --- Clipping -----------------------------------------------------------------------------

TEST_F(SodaDecorationSteps, OnceTheLidIsOnWhatLiesOutsideItIsClippedOnScreenAndInTheSnapshot) {
    launchReady();
    // Pure green, so that a pixel of a square can be told from the art around it.
    const kt::Color4B green{0, 255, 0, 255};
    const kt::Vec2 besideLid{-40, 500};  // above the rim, left of the dome
    const kt::Vec2 underLid{110, 560};   // inside the dome
    // Kept, unlike the other square, to check later that it was hidden and not removed.
    kt::Sprite* beside = paintSquare(besideLid, green);
    paintSquare(underLid, green);
    // Reads back a real screenshot at a point given in the cup's space, so it follows the cup
    // through its poses. Image rows count from the top and world y from the bottom: in a picture
    // 960 high, y = 480 is row 479.
    auto onScreen = [&](kt::Vec2 inCup) {
        const std::string shot = (folder / "screen.png").string();
        EXPECT_TRUE(harness().screenshot(shot));
        const kt::Image image = kt::loadImageFile(shot);
        const kt::Vec2 world = node(Driver::kCup)->convertToWorldSpace(inCup);
        const kt::Color4B pixel = image.getPixel(static_cast<int>(world.x),
                                                 image.height() - 1 - static_cast<int>(world.y));
        // Near enough to green is accepted, as scaling and blending may shift the colour a little.
        return pixel.r < 40 && pixel.g > 215 && pixel.b < 40;
    };
    // Before the lid the band over the rim shows everything on the ice cream.
    EXPECT_TRUE(onScreen(besideLid));
    EXPECT_TRUE(onScreen(underLid));

    toSecondStage();
    EXPECT_FALSE(onScreen(besideLid));
    EXPECT_TRUE(onScreen(underLid));
    // The square is still a child of the layer, so its absence from the screen comes from the
    // clipping alone.
    EXPECT_EQ(beside->getParent(), screen->getDecorationLayer());

    ASSERT_TRUE(driver().pressNext());
    const kt::Image snapshot = kt::loadImageFile(snapshotPath());
    // The snapshot is in the cup's own units, moved right by its 75 margin. The point beside the
    // lid, x = -40, falls in column 35, inside the picture, so it is missing because it is clipped
    // and not because it lies past the edge.
    auto inSnapshot = [&](kt::Vec2 inCup) {
        const kt::Color4B pixel = snapshot.getPixel(
            static_cast<int>(inCup.x) + 75, snapshot.height() - 1 - static_cast<int>(inCup.y));
        // Alpha is checked as well, since a clipped spot in the snapshot may be transparent
        // whatever its colour.
        return pixel.a > 200 && pixel.g > 215 && pixel.r < 40;
    };
    EXPECT_FALSE(inSnapshot(besideLid));
    EXPECT_TRUE(inSnapshot(underLid));
}

}  // namespace
