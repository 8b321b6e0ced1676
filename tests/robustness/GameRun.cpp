/*
 * Launches the game inside the test process and answers questions about it through the harness.
 * The constructor launches it and steps one frame if that worked; tests then wait for a screen,
 * which is recognised by the class name of a layer in the running scene. The destructor clears the
 * shared director, so that another run can follow.
 */
#include "GameRun.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "engine/ui/Widget.h"
#include "framework/BaseStepLayer.h"

namespace {

// The typeid of a reference gives the layer's real class, not BaseStepLayer. The demangled buffer
// comes from malloc, hence std::free; if demangling fails, the mangled name is returned.
std::string className(const BaseStepLayer& layer) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> plain(
        abi::__cxa_demangle(typeid(layer).name(), nullptr, nullptr, &status), std::free);
    return status == 0 && plain ? plain.get() : typeid(layer).name();
}

// Needed besides the name, since screen() can already give the incoming layer during a transition.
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
    // Destroyed by hand, because the member would otherwise outlive the director's reset on the
    // next line.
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
