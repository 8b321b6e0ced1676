#pragma once

// Puts every class that can be created by name into the class registry. The records also
// register themselves during static initialisation; naming them here makes sure the linker
// keeps each of them (screens of game_screens are kept whole by the build).
void registerGameClasses();
