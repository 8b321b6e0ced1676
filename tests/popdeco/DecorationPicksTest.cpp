// The driver's pick: the default decorates as it always has, other picks decorate otherwise,
// each choosing among the icons a child sees whole as the strip comes in.
#include <map>

#include "DecorationFixture.h"
#include "engine/render/Texture.h"
#include "tests/support/ProcessReset.h"

namespace {

using Pictures = std::map<std::string, std::string>;

const char* const kCategories[] = {"box", "drink", "candy", "shape", "animal"};

class DecorationPicks : public DecorationTest {
protected:
    // A fresh app on the step, as each round of the robot meets it.
    void relaunch() {
        app->shutdown();
        app.reset();
        resetProcessState();
        SetUp();
    }

    static std::string pictureOf(const kt::Node* node) {
        const auto* sprite = dynamic_cast<const kt::Sprite*>(node);
        return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : "";
    }

    // Plays the step with that pick; the picture of each category's item once decorated.
    Pictures decorateWith(unsigned picks) {
        Pictures pictures;
        PopcornDecorationDriver robot(harness(), picks);
        const bool played = robot.play([&](const std::string& label, const auto&) {
            if (label != "decorated") return;
            pictures["box"] = pictureOf(node(PopcornDecorationDriver::kBoxPrint));
            pictures["drink"] = pictureOf(node(PopcornDecorationDriver::kDrink));
            for (const std::string category : {"candy", "shape", "animal"}) {
                const auto items = placed(category);
                if (!items.empty()) pictures[category] = pictureOf(items.front());
            }
        });
        EXPECT_TRUE(played) << "pick " << picks;
        return pictures;
    }

    // Whether the picture is the one of icon `index` of the category.
    static bool isIcon(const std::string& picture, const std::string& category, int index) {
        const std::string path = PopcornFoodData::getDecorationPath(category, index - 1).at(0);
        return picture.size() >= path.size() &&
               picture.compare(picture.size() - path.size(), path.size(), path) == 0;
    }
};

TEST_F(DecorationPicks, TheDefaultPickPlacesTheUsualItems) {
    const Pictures pictures = decorateWith(0);
    const std::map<std::string, int> usual = {
        {"box", 4}, {"drink", 2}, {"candy", 1}, {"shape", 2}, {"animal", 5}};
    for (const auto& [category, icon] : usual)
        EXPECT_TRUE(isIcon(pictures.count(category) ? pictures.at(category) : "", category, icon))
            << category << ": " << (pictures.count(category) ? pictures.at(category) : "none");
}

// The robot's rounds pass consecutive seeds: each must decorate the box otherwise.
TEST_F(DecorationPicks, OtherPicksPlaceOtherItemsAmongThoseInView) {
    std::vector<Pictures> rounds;
    for (const unsigned picks : {5u, 6u, 7u}) {
        if (!rounds.empty()) relaunch();
        ASSERT_FALSE(HasFatalFailure());
        rounds.push_back(decorateWith(picks));
        for (const char* category : kCategories) {
            SCOPED_TRACE(std::string(category) + ", pick " + std::to_string(picks));
            ASSERT_EQ(rounds.back().count(category), 1u);
            // The strip comes in with its remove icon and three items whole.
            const std::string& picture = rounds.back().at(category);
            EXPECT_TRUE(isIcon(picture, category, 1) || isIcon(picture, category, 2) ||
                        isIcon(picture, category, 3))
                << picture;
        }
    }
    EXPECT_NE(rounds[0], rounds[1]);
    EXPECT_NE(rounds[1], rounds[2]);
    EXPECT_NE(rounds[0], rounds[2]);
}

}  // namespace
