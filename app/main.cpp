// Until the platform runner exists: run an empty scene headless for --seconds S (default 0).
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

int main(int argc, char** argv) {
    float seconds = 0;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::strtof(argv[i + 1], nullptr);
    auto* director = kt::Director::getInstance();
    director->runWithScene(kt::Scene::create());
    const float dt = 1.0f / 60;
    for (float t = 0; t < seconds && !director->isEnding(); t += dt) director->step(dt);
    director->reset();
    return 0;
}
