#include "gui/GuiClassRegistry.h"

#include "core/Conversions.h"
#include "core/EngineError.h"
#include "gui/AbstractSprite.h"
#include "gui/FrameSprite.h"
#include "gui/GuiButton.h"
#include "gui/GuiControl.h"
#include "gui/GuiEdit.h"
#include "gui/GuiFrame.h"
#include "gui/GuiModelViewer.h"
#include "gui/Minimap.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"
#include "gui/TransformableGuiComponent.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Sorted by lower-cased name; created at the first registration.
struct TRegistryEntry {
    std::string Key;   // lower case
    std::string Name;  // as registered
    const TGuiComponentClass* Class;
};
using TRegistry = std::vector<TRegistryEntry>;
std::unique_ptr<TRegistry> Registry;

TRegistry::iterator LowerBound(const std::string& key)
{
    return std::lower_bound(Registry->begin(), Registry->end(), key,
                            [](const auto& entry, const std::string& k) { return entry.Key < k; });
}

const std::pair<const char*, const TGuiComponentClass*>* FrameworkClasses(size_t& count)
{
    static const std::pair<const char*, const TGuiComponentClass*> classes[] = {
        {"TGuiComponent", &TGuiComponent::ClassInfo},
        {"TTransformableGuiComponent", &TTransformableGuiComponent::ClassInfo},
        {"TGuiControl", &TGuiControl::ClassInfo},
        {"TGuiFrame", &TGuiFrame::ClassInfo},
        {"TAbstractSprite", &TAbstractSprite::ClassInfo},
        {"TSprite", &TSprite::ClassInfo},
        {"TFrameSprite", &TFrameSprite::ClassInfo},
        {"TTextSprite", &TTextSprite::ClassInfo},
        {"TGuiEdit", &TGuiEdit::ClassInfo},
        {"TGuiButton", &TGuiButton::ClassInfo},
        {"TGuiModelViewer", &TGuiModelViewer::ClassInfo},
        {"TMinimap", &TMinimap::ClassInfo},
    };
    count = std::size(classes);
    return classes;
}

}  // namespace

void RegisterGuiComponentClass(const std::string& name, const TGuiComponentClass& componentClass)
{
    if (!Registry) Registry = std::make_unique<TRegistry>();
    const std::string key = LowerCase(name);
    const auto at = LowerBound(key);
    if (at != Registry->end() && at->Key == key) return;
    Registry->insert(at, TRegistryEntry{key, name, &componentClass});
}

void UnRegisterGuiComponentClass(const std::string& name)
{
    const std::string key = LowerCase(name);
    if (!Registry) throw EEngineError(Format("failed UnRegisterGuiComponentClass: %s", name.c_str()));
    const auto at = LowerBound(key);
    if (at == Registry->end() || at->Key != key)
        throw EEngineError(Format("failed UnRegisterGuiComponentClass: %s", name.c_str()));
    Registry->erase(at);
    if (Registry->empty()) Registry.reset();
}

const TGuiComponentClass* FindGuiComponentClass(const std::string& name)
{
    if (!Registry) return nullptr;
    const std::string key = LowerCase(name);
    const auto at = LowerBound(key);
    return at != Registry->end() && at->Key == key ? at->Class : nullptr;
}

std::string GetGuiComponentClassName(const TGuiComponentClass& componentClass)
{
    if (!Registry) return "";
    for (const TRegistryEntry& entry : *Registry)
        if (entry.Class == &componentClass) return entry.Name;
    return "";
}

void RegisterGuiClasses()
{
    size_t count = 0;
    const auto* classes = FrameworkClasses(count);
    for (size_t i = 0; i < count; ++i) RegisterGuiComponentClass(classes[i].first, *classes[i].second);
}

void UnregisterGuiClasses()
{
    size_t count = 0;
    const auto* classes = FrameworkClasses(count);
    for (size_t i = 0; i < count; ++i)
        if (FindGuiComponentClass(classes[i].first) == classes[i].second) UnRegisterGuiComponentClass(classes[i].first);
}
