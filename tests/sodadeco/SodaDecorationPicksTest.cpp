// The driver's pick: the default decorates as it always has, other picks decorate otherwise,
// each choosing among the icons a child sees whole as the strip comes in.
#include <map>
#include <vector>

#include "SodaDecorationFixture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "game/decoration/AddSprinkle.h"
#include "tests/support/ProcessReset.h"

namespace {

using Driver = SodaDecorationDriver;
using Pictures = std::map<std::string, std::string>;

const char* const kPicked[] = {"cup", "straw", "sprinkle", "candy", "topping"};

class SodaDecorationPicks : public SodaDecorationTest {
protected:
    // A fresh app on the step, as each round of the robot meets it.
    void relaunch() {
        app->shutdown();
        app.reset();
        resetProcessState();
        SetUp();
        launch();
    }

    static std::string pictureOf(const kt::Node* node) {
        const auto* sprite = dynamic_cast<const kt::Sprite*>(node);
        return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : "";
    }

    // Plays the step with that pick; the picture of each category's item once decorated.
    Pictures decorateWith(unsigned picks) {
        Pictures pictures;
        const bool played =
            Driver(harness(), picks).play([&](const std::string& label, const auto&) {
                if (label != "decorated") return;
                const Driver look(harness());
                pictures["cup"] = pictureOf(node(Driver::kCupDesign));
                pictures["straw"] = pictureOf(node(Driver::kStraw));
                for (kt::Node* tool : look.decorations("sprinkle"))
                    if (auto* sprinkles = dynamic_cast<AddSprinkle*>(tool);
                        sprinkles && !sprinkles->getSprinklePaths().empty())
                        pictures["sprinkle"] = sprinkles->getSprinklePaths().front();
                for (const std::string category : {"candy", "topping"}) {
                    const auto items = look.decorations(category);
                    if (!items.empty()) pictures[category] = pictureOf(items.back());
                }
            });
        EXPECT_TRUE(played) << "pick " << picks;
        return pictures;
    }

    // Whether the picture is the one of icon `index` of the category.
    static bool isIcon(const std::string& picture, const std::string& category, int index) {
        const std::vector<std::string> paths = SodaFoodData::getDecorationPath(category, index - 1);
        if (paths.empty()) return false;
        const std::string& path = paths.front();
        return picture.size() >= path.size() &&
               picture.compare(picture.size() - path.size(), path.size(), path) == 0;
    }
    static std::string at(const Pictures& pictures, const std::string& category) {
        return pictures.count(category) ? pictures.at(category) : "none";
    }
};

TEST_F(SodaDecorationPicks, TheDefaultPickPlacesTheUsualItems) {
    launch();
    const Pictures pictures = decorateWith(0);
    const std::map<std::string, int> usual = {
        {"cup", 2}, {"straw", 4}, {"sprinkle", 1}, {"candy", 1}, {"topping", 1}};
    for (const auto& [category, icon] : usual)
        EXPECT_TRUE(isIcon(at(pictures, category), category, icon))
            << category << ": " << at(pictures, category);
}

// The robot's rounds pass consecutive seeds: each must decorate the glass otherwise.
TEST_F(SodaDecorationPicks, OtherPicksPlaceOtherItemsAmongThoseInView) {
    launch();
    std::vector<Pictures> rounds;
    for (const unsigned picks : {5u, 6u, 7u}) {
        if (!rounds.empty()) relaunch();
        ASSERT_FALSE(HasFatalFailure());
        rounds.push_back(decorateWith(picks));
        for (const char* category : kPicked) {
            SCOPED_TRACE(std::string(category) + ", pick " + std::to_string(picks));
            // Each strip comes in with its remove icon and at least three items whole.
            const std::string picture = at(rounds.back(), category);
            EXPECT_TRUE(isIcon(picture, category, 1) || isIcon(picture, category, 2) ||
                        isIcon(picture, category, 3) ||
                        (category == std::string("cup") && isIcon(picture, category, 4)))
                << picture;
        }
    }
    EXPECT_NE(rounds[0], rounds[1]);
    EXPECT_NE(rounds[1], rounds[2]);
    EXPECT_NE(rounds[0], rounds[2]);
}

}  // namespace
