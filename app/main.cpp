// The game's executable: the runner with the game's start-up.
#include "app/TestSceneDelegate.h"
#include "engine/platform/Application.h"

int main(int argc, char** argv) {
    TestSceneDelegate delegate;
    return kt::runApplication(delegate, argc, argv);
}
