// Leaving the home menu that every career free ride opens at its start:
// the note it shows the first time in a profile is acknowledged, then the
// garage's boat is taken ("Ride"). For tests that drive the real window
// manager and want the player on the water.
#pragma once

#include "app/InputManager.h"
#include "flow/GameManager.h"
#include "ui/DialogueWindow.h"
#include "ui/HomeMenu.h"
#include "ui/WindowManager.h"

#include <gtest/gtest.h>

inline void RideFromHomeMenu()
{
    const auto step = [] {
        if (GameManager != nullptr && Engine != nullptr) GameManager->UpdateGame(*Engine, 0.025);
    };
    const auto press = [] {
        TInputReader key;
        key.Index = 5;  // select
        WindowManager->OnInputEvent(key, InputEventDown);
    };
    step();
    ASSERT_NE(WindowManager, nullptr);
    if (dynamic_cast<TDialogueWindow*>(WindowManager->GetTopWindow()) != nullptr) {
        press();
        step();
    }
    ASSERT_NE(dynamic_cast<THomeMenu*>(WindowManager->GetTopWindow()), nullptr);
    // The home menu opens on its boat list: select rides.
    press();
    step();
}
