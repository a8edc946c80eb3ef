// One named screen of a GUI framework: the root of a component tree. It has
// no transform, so transformable children work in frame coordinates. Frames
// are owned by their framework.
#pragma once

#include "gui/GuiComponent.h"

class TGuiFrame : public TGuiComponent {
public:
    static const TGuiComponentClass ClassInfo;

    explicit TGuiFrame(const std::string& name);
    const TGuiComponentClass& GetClass() const override { return ClassInfo; }
};
