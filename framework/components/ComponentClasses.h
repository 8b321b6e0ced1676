#pragma once

// Puts LQComponent and every component class into the class registry under its class name.
// Each class also registers itself during static initialisation; calling this at start-up
// makes sure the linker keeps every one of them, including those no screen names in code.
void registerComponentClasses();
