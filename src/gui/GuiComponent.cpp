#include "gui/GuiComponent.h"

#include "core/Conversions.h"
#include "core/EngineError.h"
#include "gui/GuiClassRegistry.h"

#include <algorithm>

const TGuiComponentClass TGuiComponent::ClassInfo{"TGuiComponent",
                                                  [](const std::string& name, TGuiComponent* parent) -> TGuiComponent* {
                                                      return MakeChild<TGuiComponent>(parent, name);
                                                  }};

TGuiComponent::TGuiComponent(const std::string& name, TGuiComponent* parent) : Name(name)
{
    TGuiComponent::SetParent(parent);
}

TGuiComponent::~TGuiComponent()
{
    TGuiComponent::SetParent(nullptr);
    // Each child takes itself out of the list as it goes.
    while (!Children.empty()) delete Children.front();
}

TGuiComponent* TGuiComponent::CreateCopy(const TGuiComponentClass& componentClass, const std::string& name,
                                         const TGuiComponent& source, TGuiComponent* parent)
{
    TGuiComponent* copy = componentClass.Create(name, parent);
    try {
        copy->Assign(source);
    } catch (...) {
        delete copy;
        throw;
    }
    return copy;
}

void TGuiComponent::SetParent(TGuiComponent* parent)
{
    if (Parent != nullptr) {
        auto& siblings = Parent->Children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    Parent = parent;
    if (Parent != nullptr) Parent->Children.push_back(this);
}

int TGuiComponent::GetIndex() const
{
    if (Parent == nullptr) return 0;
    const auto& siblings = Parent->Children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void TGuiComponent::SetIndex(int index)
{
    if (Parent == nullptr) return;
    auto& siblings = Parent->Children;
    siblings.erase(siblings.begin() + GetIndex());
    const size_t at = index < 0 ? 0 : std::min(static_cast<size_t>(index), siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), this);
}

int TGuiComponent::AddChild(TGuiComponent* child)
{
    child->SetParent(this);
    return GetChildCount() - 1;
}

TGuiComponent* TGuiComponent::FindComponent(const std::string& name) const
{
    for (TGuiComponent* child : Children)
        if (child->Name == name) return child;
    for (TGuiComponent* child : Children)
        if (TGuiComponent* found = child->FindComponent(name)) return found;
    return nullptr;
}

bool TGuiComponent::HitTest(const TVec2&) const { return false; }

void TGuiComponent::Assign(const TGuiComponent&) {}

void TGuiComponent::Render(bool pickMode)
{
    if (Visible) RenderChildren(pickMode);
}

void TGuiComponent::RenderChildren(bool pickMode)
{
    for (TGuiComponent* child : Children) child->Render(pickMode);
}

void TGuiComponent::ReadFromXml(const TXmlElement& node)
{
    Visible = node.ChildBool("Visible");
    Name = node.AttrString("Name", "");

    // Ascending Order; among equal ones the later element comes first.
    std::vector<TXmlElement> childNodes = node.Children("Component");
    std::reverse(childNodes.begin(), childNodes.end());
    std::vector<std::pair<int, TXmlElement>> ordered;
    ordered.reserve(childNodes.size());
    for (const TXmlElement& child : childNodes) ordered.emplace_back(child.AttrInt("Order"), child);
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    for (const auto& [order, childNode] : ordered) {
        const std::string className = childNode.AttrString("ClassName", "");
        const TGuiComponentClass* childClass = FindGuiComponentClass(className);
        if (childClass == nullptr)
            throw EEngineError(Format("TGuiComponent.ReadFromXml: unknown child class %s! ", className.c_str()));
        const std::string childName = childNode.AttrString("Name", "");
        TGuiComponent* child = childClass->Create(childName, this);
        try {
            child->ReadFromXml(childNode);
        } catch (const std::exception& error) {
            // The child stays in the tree as far as it was read; its own
            // message tells what is wrong.
            throw EEngineError(Format("TGuiComponent.ReadFromXml: %s> error read child %s: %s", Name.c_str(),
                                      childName.c_str(), error.what()));
        }
    }
}

void TGuiComponent::WriteToXml(const TXmlElement& node) const
{
    for (size_t i = 0; i < Children.size(); ++i) {
        const TGuiComponent* child = Children[i];
        if (child->Owner != nullptr) continue;
        const TXmlElement childNode = node.AddChild("Component");
        childNode.SetAttr("Order", static_cast<int>(i));
        child->WriteToXml(childNode);
    }
    const std::string className = GetGuiComponentClassName(GetClass());
    if (className.empty())
        throw EEngineError(Format("TGuiComponent.WriteToXml: unknown child class %s! ", GetClass().Name));
    node.SetAttr("ClassName", className);
    node.AddChild("Visible").SetText(BoolToText(Visible));
    node.SetAttr("Name", Name);
}
