#include "GameRun.h"

#include <cxxabi.h>

#include <cstdlib>
#include <functional>
#include <typeinfo>

#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "engine/ui/Widget.h"
#include "framework/BaseStepLayer.h"

namespace {

std::string className(const BaseStepLayer& layer) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> plain(
        abi::__cxa_demangle(typeid(layer).name(), nullptr, nullptr, &status), std::free);
    return status == 0 && plain ? plain.get() : typeid(layer).name();
}

bool settled() {
    kt::Director* director = kt::Director::getInstance();
    return !dynamic_cast<kt::TransitionScene*>(director->getRunningScene()) &&
           director->getEventDispatcher()->isEnabled();
}

}  // namespace

GameRun::GameRun(unsigned seed, int width, int height) {
    kt::LaunchOptions options;
    options.headless = true;
    options.seed = seed;
    options.width = width;
    options.height = height;
    _app = std::make_unique<kt::Application>(_delegate, options);
    _launched = _app->launch();
    if (_launched) harness().stepFrame();
}

GameRun::~GameRun() {
    _app->shutdown();
    _app.reset();
    kt::Director::getInstance()->reset();
}

std::string GameRun::screen() const {
    const kt::Scene* scene = _app->getHarness().getRunningScene();
    if (!scene) return {};
    for (const kt::Node* child : scene->getChildren())
        if (const auto* layer = dynamic_cast<const BaseStepLayer*>(child)) return className(*layer);
    return {};
}

bool GameRun::waitForScreen(const std::string& name, double timeoutSeconds) {
    return harness().waitFor([&] { return screen() == name && settled(); }, timeoutSeconds);
}

std::vector<std::string> GameRun::logLinesMentioning(const std::string& fragment) const {
    std::vector<std::string> lines;
    for (const std::string& fact : _app->getHarness().getTraceFacts("log "))
        if (fact.find(fragment) != std::string::npos) lines.push_back(fact);
    return lines;
}

// --- Routes ----------------------------------------------------------------------------------

namespace {

// Taps a button once it is on show and still (its fly-in has ended).
Route tapWhenReady(GameRun& run, const std::string& button, const std::string& next) {
    kt::Harness& harness = run.harness();
    if (!harness.waitFor([&] { return harness.findNode(button) != nullptr; }, 5))
        return {false, "no button '" + button + "' on " + run.screen()};
    auto still = [&harness, &button, last = std::optional<kt::Vec2>()]() mutable {
        kt::Node* found = harness.findNode(button);
        if (!found || !found->isVisible()) return false;
        const auto centre = harness.getNodeCentre(button);
        const bool same = last && centre && (*centre - *last).length() < 0.01f;
        last = centre;
        return same && found->getScale() > 0.8f;
    };
    if (!harness.waitFor(still, 10))
        return {false, "'" + button + "' never came to rest on " + run.screen()};
    harness.tapNode(button);
    if (run.waitForScreen(next, 15)) return {true, {}};
    // A screen the build does not have yet is said so in the log.
    if (!run.logLinesMentioning(next + ") is not in this build").empty())
        return {false, next + " is not in this build"};
    return {false, {}};
}

struct Step {
    std::string screen;
    std::function<Route(GameRun&)> from;  // from the screen before it
};

const std::vector<Step>& steps() {
    static const std::vector<Step> table = {
        {"LoadingLayer",
         [](GameRun& run) {
             return Route{run.waitForScreen("LoadingLayer", 1), {}};
         }},
        {"HomeLayer",
         [](GameRun& run) {
             return Route{run.waitForScreen("HomeLayer", 10), {}};
         }},
        {"ChooseLayer", [](GameRun& run) { return tapWhenReady(run, "btn_play", "ChooseLayer"); }},
        {"PopcornStripCorn",
         [](GameRun& run) { return tapWhenReady(run, "Popcorn", "PopcornStripCorn"); }},
    };
    return table;
}

}  // namespace

const std::vector<std::string>& playableScreens() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const Step& step : steps()) all.push_back(step.screen);
        return all;
    }();
    return names;
}

Route reachScreen(GameRun& run, const std::string& screen) {
    for (const Step& step : steps()) {
        Route route = step.from(run);
        if (!route.reached || step.screen == screen) return route;
    }
    return {false, "no route to " + screen};
}
