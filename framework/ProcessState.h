#pragma once

// The framework's process-wide state back to how a fresh process starts: the button handlers
// and back-key behaviour the loading screen installs, the back-key flag, the dialogs' file
// and node names and the general button sound. Tests run many apps in one process and call
// this between them (through tests/support/ProcessReset.h).
void resetFrameworkState();

// The pieces, each defined beside the state it restores.
void resetDialogNames();          // framework/MyDialog.cpp
void resetStudioLayerDefaults();  // framework/StudioLayer.cpp
void resetParentGateNames();      // framework/ParentGate.cpp
