// The game's executable: the runner with the game's start-up.
#include "app/AppDelegate.h"
#include "engine/platform/Application.h"

int main(int argc, char** argv) {
    AppDelegate delegate;
    return kt::runApplication(delegate, argc, argv);
}
