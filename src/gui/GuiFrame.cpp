#include "gui/GuiFrame.h"

const TGuiComponentClass TGuiFrame::ClassInfo{"TGuiFrame",
                                              [](const std::string& name, TGuiComponent* parent) -> TGuiComponent* {
                                                  auto* frame = new TGuiFrame(name);
                                                  frame->SetParent(parent);
                                                  return frame;
                                              }};

TGuiFrame::TGuiFrame(const std::string& name) : TGuiComponent(name, nullptr) {}
