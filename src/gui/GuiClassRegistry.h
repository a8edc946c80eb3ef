// The process-wide registry of GUI component classes by name, through which
// layout files name the classes of their components.
//
// Names are looked up without regard to letter case; registering a name a
// second time keeps the first entry. The registry holds class references
// only (static objects), never components. Main thread only.
//
// The classes of the GUI framework, the sprites and the controls are registered by
// RegisterGuiClasses, which the program calls once at start-up (explicitly:
// static initialisers in a static library may be dropped by the linker);
// UnregisterGuiClasses undoes it at shutdown.
#pragma once

#include "gui/GuiComponent.h"

#include <string>

void RegisterGuiComponentClass(const std::string& name, const TGuiComponentClass& componentClass);
// Raises EEngineError "failed UnRegisterGuiComponentClass: %s" for a name
// that is not registered. The registry is freed when it becomes empty.
void UnRegisterGuiComponentClass(const std::string& name);
// nullptr when the name is not registered.
const TGuiComponentClass* FindGuiComponentClass(const std::string& name);
// The registered name of the class, or "" (a linear search).
std::string GetGuiComponentClassName(const TGuiComponentClass& componentClass);

// "TGuiComponent", "TTransformableGuiComponent", "TGuiControl", "TGuiFrame",
// "TAbstractSprite", "TSprite", "TFrameSprite", "TTextSprite", then the
// controls "TGuiEdit", "TGuiButton", "TGuiModelViewer", "TMinimap", in this
// order.
void RegisterGuiClasses();
// Unregisters the names RegisterGuiClasses registered (those still present).
void UnregisterGuiClasses();
