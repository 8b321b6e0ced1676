/*
 * Keeps the game's playing order as lists of stops and walks them with the screen drivers. The
 * shell list leads to the food choice, and the popcorn or the soda list goes on from there. A
 * stop's function starts from where the stop before it left the game, so the order of a list
 * matters and a stop cannot be played alone. screens flattens the same lists that reach walks, and
 * restart brings back the starting point that the first stop expects.
 */
#include "app/robot/MonkeyRoute.h"

#include <functional>

#include "app/drivers/AlbumDriver.h"
#include "app/drivers/MachineDriver.h"
#include "app/drivers/PlayScreen.h"
#include "app/drivers/PopcornDecorationDriver.h"
#include "app/drivers/PopcornEatDriver.h"
#include "app/drivers/ScoopDriver.h"
#include "app/drivers/ShellDriver.h"
#include "app/drivers/SodaAddCreamDriver.h"
#include "app/drivers/SodaChooseDriver.h"
#include "app/drivers/SodaDecorationDriver.h"
#include "app/drivers/SodaEatDriver.h"
#include "app/drivers/SodaFallDriver.h"
#include "app/drivers/StripCornDriver.h"
#include "engine/audio/AudioEngine.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Harness.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/GameState.h"
#include "game/LoadingLayer.h"

namespace monkey_route {

namespace {

constexpr double kArrival = 15;

// One stop of the route: its screen, and how to get there from the stop before it.
struct Stop {
    std::string screen;
    // The seed is the one given to reach; two of the soda stops use it and the others ignore it.
    std::function<bool(kt::Harness&, unsigned seed)> from;
};

// Plays the screen before and waits for the next one to come.
template <class Before>
bool after(kt::Harness& harness, const std::string& next) {
    return playScreen<Before>(harness) && ScreenDriver(harness).waitForScreen(next, kArrival);
}

bool popcornPhoto(kt::Harness& harness) {
    PopcornEatDriver eat(harness);
    // The chain stops at the first step that fails. The camera is tapped after waitForEnd, and the
    // album pop-up opens over this same screen, so the pop-up is waited for and not a new screen.
    return eat.waitForScreen(PopcornEatDriver::kScreen, kArrival) && eat.waitForBox() &&
           eat.eatPopcorn() && eat.drink() && eat.waitForEnd() &&
           eat.tapNode(PopcornEatDriver::kCamera) && AlbumDriver(harness).waitForPopUp();
}

bool sodaPhoto(kt::Harness& harness) {
    SodaEatDriver eat(harness);
    return eat.waitForScreen(SodaEatDriver::kScreen, kArrival) && eat.waitForCup() && eat.drink() &&
           eat.waitForEnd() && eat.tapNode(SodaEatDriver::kCamera) &&
           AlbumDriver(harness).waitForPopUp();
}

const std::vector<Stop>& shell() {
    // Built on the first call and kept for the rest of the run, so references to the list and its
    // stops stay valid.
    static const std::vector<Stop> stops = {
        {"LoadingLayer",
         [](kt::Harness& h, unsigned) {
             return ScreenDriver(h).waitForScreen("LoadingLayer", 10);
         }},
        {"HomeLayer",
         [](kt::Harness& h, unsigned) {
             ShellDriver driver(h);
             // The screen's name alone is not enough: the next stop taps the play button, so it
             // must be on show too.
             return driver.waitForScreen("HomeLayer", 15) &&
                    driver.waitUntilShown(ShellDriver::kPlayButton, 8);
         }},
        {"ChooseLayer",
         [](kt::Harness& h, unsigned) {
             ShellDriver driver(h);
             h.step(1.0);  // the button answers once it has come in, as the shell's driver waits
             return driver.tapNode(ShellDriver::kPlayButton) &&
                    driver.waitForScreen("ChooseLayer", 10) &&
                    driver.waitUntilStill(ShellDriver::kPopcornChoice, 8);
         }},
    };
    return stops;
}

const std::vector<Stop>& popcorn() {
    // An entry names the screen it arrives at and plays the one before it, so the corn is stripped
    // in the machine's entry and not in its own.
    static const std::vector<Stop> stops = {
        {StripCornDriver::kScreen,
         [](kt::Harness& h, unsigned) { return ShellDriver(h).choosePopcorn(); }},
        {MachineDriver::kScreen,
         [](kt::Harness& h, unsigned) {
             return after<StripCornDriver>(h, MachineDriver::kScreen);
         }},
        {ScoopDriver::kScreen,
         [](kt::Harness& h, unsigned) { return after<MachineDriver>(h, ScoopDriver::kScreen); }},
        {PopcornDecorationDriver::kScreen,
         [](kt::Harness& h, unsigned) {
             return after<ScoopDriver>(h, PopcornDecorationDriver::kScreen);
         }},
        {PopcornEatDriver::kScreen,
         [](kt::Harness& h, unsigned) {
             return after<PopcornDecorationDriver>(h, PopcornEatDriver::kScreen);
         }},
        {std::string(PopcornEatDriver::kScreen) + "+photo",
         [](kt::Harness& h, unsigned) { return popcornPhoto(h); }},
    };
    return stops;
}

const std::vector<Stop>& soda() {
    static const std::vector<Stop> stops = {
        {SodaChooseDriver::kScreen,
         [](kt::Harness& h, unsigned) { return ShellDriver(h).chooseSoda(); }},
        {SodaFallDriver::kScreen,
         [](kt::Harness& h, unsigned seed) {
             // The remainder picks the machine here and the quotient is used for the ice cream
             // below, so the two vary apart. If there were 3 machines, seed 7 would give 1 here
             // and 2 there.
             SodaChooseDriver choose(h, seed % SodaChooseDriver::kMachines);
             return choose.play() && choose.waitForScreen(SodaFallDriver::kScreen, kArrival);
         }},
        {SodaAddCreamDriver::kScreen,
         [](kt::Harness& h, unsigned) {
             return after<SodaFallDriver>(h, SodaAddCreamDriver::kScreen);
         }},
        {SodaDecorationDriver::kScreen,
         [](kt::Harness& h, unsigned seed) {
             // Written out because after has no way to hand the seed to the driver.
             SodaAddCreamDriver cream(h, seed / SodaChooseDriver::kMachines);
             return cream.waitForScreen(SodaAddCreamDriver::kScreen, kArrival) && cream.play() &&
                    cream.waitForScreen(SodaDecorationDriver::kScreen, kArrival);
         }},
        {SodaEatDriver::kScreen,
         [](kt::Harness& h, unsigned) {
             return after<SodaDecorationDriver>(h, SodaEatDriver::kScreen);
         }},
        {std::string(SodaEatDriver::kScreen) + "+photo",
         [](kt::Harness& h, unsigned) { return sodaPhoto(h); }},
    };
    return stops;
}

// Plays the stops in turn until that screen; false when a stop fails or the screen is not
// among them.
bool playTo(const std::vector<Stop>& stops, kt::Harness& harness, const std::string& screen,
            unsigned seed, bool& reached) {
    for (const Stop& stop : stops) {
        if (!stop.from(harness, seed))
            return ScreenDriver::fail("monkey route: " + stop.screen + " did not come");
        // Sets reached and returns true in one go, leaving the later stops unplayed.
        if (stop.screen == screen) return reached = true;
    }
    // Running out of stops is not a failure: true with reached still false tells reach to go on
    // from the shell to a food.
    return true;
}

bool contains(const std::vector<Stop>& stops, const std::string& screen) {
    for (const Stop& stop : stops)
        if (stop.screen == screen) return true;
    return false;
}

}  // namespace

const std::vector<std::string>& screens() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        // Pointers keep the lists from being copied. The order gives the indices that MonkeyRobot
        // steps through: 0 to 2 for the shell, 3 to 8 for popcorn and 9 to 14 for soda.
        for (const auto* stops : {&shell(), &popcorn(), &soda()})
            for (const Stop& stop : *stops) all.push_back(stop.screen);
        return all;
    }();
    return names;
}

bool reach(kt::Harness& harness, const std::string& screen, unsigned seed) {
    bool reached = false;
    // Every route begins with the shell. A screen in the shell ends it there; the scoop screen
    // takes all three shell stops and then the first three of popcorn.
    if (!playTo(shell(), harness, screen, seed, reached)) return false;
    if (reached) return true;
    // A name in neither food list falls to soda here and is turned away by the next check.
    const std::vector<Stop>& food = contains(popcorn(), screen) ? popcorn() : soda();
    if (!contains(food, screen)) return ScreenDriver::fail("monkey route: no screen " + screen);
    return playTo(food, harness, screen, seed, reached) && reached;
}

void restart(kt::Harness& harness) {
    harness.enterForeground();
    harness.tilt(0, 0, -1);
    harness.forgetFingers();
    kt::Director* director = kt::Director::getInstance();
    // Open touches end while the old scenes still exist, before they are dropped below.
    director->getEventDispatcher()->cancelAllTouches();
    // First an empty scene, so the old screens are gone before the game's state is put back.
    director->popToRootScene();
    director->replaceScene(kt::Scene::create());
    // A frame is run so that the empty scene takes over before the state is reset.
    harness.stepFrame();
    kt::AudioEngine::getInstance().stopAllEffects();
    resetGameState();
    // A dropped scene may have left input off and can no longer turn it on again.
    director->getEventDispatcher()->setEnabled(true);
    // Emptied before the loading screen is made, so that a search for screen facts, such as
    // playMachineStep does, cannot find those of the leg before.
    harness.clearTrace();
    kt::Scene* scene = kt::Scene::create();
    // If create gives null the scene stays empty, and it is the first stop of reach that then
    // waits in vain for LoadingLayer.
    if (LoadingLayer* loading = LoadingLayer::create()) scene->addChild(loading);
    director->replaceScene(scene);
    harness.stepFrame();
}

}  // namespace monkey_route
