// The root of the GUI component hierarchy: a named node with ordered children.
//
// Ownership: components form a parent-owned tree, the third of the project's
// ownership forms next to std::unique_ptr and the intrusive counts of managed
// resources. A component owns its children and frees them when it is freed;
// a child leaves its parent's list when it is freed or re-parented. Children
// are made through MakeChild (below), which hands the new component to its
// parent and returns a borrowed pointer: never free it yourself unless you
// mean to remove it. A component made without a parent belongs to its
// creator, normally in a std::unique_ptr. Children are kept as plain pointers
// for that reason. Owner is only a back reference for the sub-components a
// composite control makes for itself.
//
// Each concrete class has one static TGuiComponentClass (its "class
// reference") that the layout reader finds by name in the class registry
// (GuiClassRegistry.h) and that makes new objects of the class.
#pragma once

#include "core/VectorMath.h"
#include "core/XmlBinding.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

enum TGuiTextAlign : uint8_t { taLeft = 0, taRight = 1, taCenter = 2 };
enum TGuiScreenAlign : uint8_t { saNone = 0, saCenter = 1, saKeep = 2, saLeft = 3, saRight = 4 };

class TGuiComponent;

// A class reference: the class's own name (for messages) and its virtual
// constructor Create (Name, Parent).
struct TGuiComponentClass {
    const char* Name;
    TGuiComponent* (*Create)(const std::string& name, TGuiComponent* parent);
};

class TGuiComponent {
public:
    static const TGuiComponentClass ClassInfo;

    TGuiComponent(const std::string& name, TGuiComponent* parent);
    virtual ~TGuiComponent();
    TGuiComponent(const TGuiComponent&) = delete;
    TGuiComponent& operator=(const TGuiComponent&) = delete;

    virtual const TGuiComponentClass& GetClass() const { return ClassInfo; }
    // Create (name, parent) of the class, then Assign (source). Children are
    // not copied. The result belongs to parent, or to the caller without one.
    static TGuiComponent* CreateCopy(const TGuiComponentClass& componentClass, const std::string& name,
                                     const TGuiComponent& source, TGuiComponent* parent);

    // Leaves the old parent's children and is appended to the new one's.
    virtual void SetParent(TGuiComponent* parent);
    TGuiComponent* GetParent() const { return Parent; }

    // Index among the parent's children, 0 without a parent.
    int GetIndex() const;
    // Moves among the siblings; an index at or past the end moves it last.
    void SetIndex(int index);
    // child->SetParent (this); the new child's index.
    int AddChild(TGuiComponent* child);
    TGuiComponent* GetChild(int index) const { return Children.at(static_cast<size_t>(index)); }
    int GetChildCount() const { return static_cast<int>(Children.size()); }
    // The direct children first, then each child's subtree in child order;
    // names compared exactly. nullptr when none matches.
    TGuiComponent* FindComponent(const std::string& name) const;

    virtual bool HitTest(const TVec2& point) const;
    // Copies the class's own properties (never Name, Visible or children).
    virtual void Assign(const TGuiComponent& source);
    // Renders the children in list order when visible.
    virtual void Render(bool pickMode);

    // The layout element of this component (see the readers of each class).
    virtual void ReadFromXml(const TXmlElement& node);
    virtual void WriteToXml(const TXmlElement& node) const;

    TGuiComponent* Owner = nullptr;  // the composite control that made this one, or nullptr
    bool Visible = true;
    std::string Name;  // compared case-sensitively

protected:
    void RenderChildren(bool pickMode);

private:
    TGuiComponent* Parent = nullptr;
    std::vector<TGuiComponent*> Children;  // owned; drawing order
};

// Makes a component of class T whose constructor takes its parent last: the
// parent owns it from now on and the result is borrowed. A null parent is
// only for the class references' Create, whose caller then owns the result.
template <class T, class... TArgs>
T* MakeChild(TGuiComponent* parent, TArgs&&... args)
{
    return new T(std::forward<TArgs>(args)..., parent);
}
