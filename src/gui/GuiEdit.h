// A one-line text box. The text lives in a hidden line editor (LineEditor.h)
// that takes the main window's typing while the edit is focused; the edit
// mirrors it in a text sprite over a background sprite, draws a caret while
// focused and clips the text to its box.
//
// The background and text sprites are children the edit makes for itself
// (Owner the edit): never written to layout files and freed once, with the
// children. The edit owns its editor. Typing never lets the text grow wider
// than the box between its margins, and a key going down empties any
// selection at its end, so typing appends instead of replacing.
#pragma once

#include "gui/GuiControl.h"
#include "gui/LineEditor.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"

#include <array>
#include <memory>
#include <string>

class TGuiEdit : public TGuiControl {
public:
    static const TGuiComponentClass ClassInfo;

    // 100 x 21 units, black text in the font manager's default font.
    TGuiEdit(const std::string& name, TGuiComponent* parent);
    ~TGuiEdit() override;
    const TGuiComponentClass& GetClass() const override { return ClassInfo; }

    void Assign(const TGuiComponent& source) override;
    void Render(bool pickMode) override;
    void UpdateTransform() override;
    void Resized() override;
    // Gives the editor the keyboard focus (the caret goes to the end of any
    // selection), or takes it away.
    void SetFocused(bool value) override;
    void ReadFromXml(const TXmlElement& node) override;
    void WriteToXml(const TXmlElement& node) const override;

    std::string GetText() const { return Editor->GetText(); }
    // The caret goes to the end.
    void SetText(const std::string& text);
    // The text's size factor; with a font the edit becomes one line plus the
    // margins high.
    void SetFontSize(float size);
    float GetFontSize() const { return FontSize; }
    // Empty: no picture.
    void SetBackImage(const std::string& fileName);
    const std::string& GetBackImage() const { return BackImage; }
    bool GetDrawShadow() const { return TextSprite->DrawShadow; }
    void SetDrawShadow(bool value) { TextSprite->DrawShadow = value; }
    float GetShadowDistance() const { return TextSprite->ShadowDistance; }
    void SetShadowDistance(float value) { TextSprite->ShadowDistance = value; }

    TLineEditor& GetEditor() const { return *Editor; }
    TTextSprite* GetTextSprite() const { return TextSprite; }
    TSprite* GetBackSprite() const { return BackSprite; }
    // Inner margins as fractions of the width and the height.
    float GetMarginX() const { return MarginX; }
    float GetMarginY() const { return MarginY; }
    float GetCaretX() const { return CaretX; }
    bool GetChanged() const { return Changed; }
    // (a, b, c, d): a point stays visible where a x + b y + c z + d >= 0.
    const std::array<double, 4>& GetBottomClip() const { return BottomClip; }
    const std::array<double, 4>& GetRightClip() const { return RightClip; }
    // Whether the text is higher than the box, so the bottom plane clips it.
    bool ClipsBottom() const;
    // Measures the caret again when the text or selection changed.
    void UpdateCaret();

private:
    // The editor's notifications.
    void EditorChanged();
    void EditorKeyDown();
    void EditorKeyPress(char& key);

    bool Changed = false;  // the caret must be measured again
    float MarginX = 0, MarginY = 0;
    float CaretX = 0;  // GUI units from the text's start
    std::unique_ptr<TLineEditor> Editor;
    TTextSprite* TextSprite = nullptr;  // a child, owned through the children
    TSprite* BackSprite = nullptr;      // a child, owned through the children
    std::string BackImage;
    std::array<double, 4> BottomClip{};
    std::array<double, 4> RightClip{};
    float FontSize = 1;
};
