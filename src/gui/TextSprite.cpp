#include "gui/TextSprite.h"

#include "core/Conversions.h"
#include "core/EngineError.h"
#include "gui/FontManager.h"
#include "gui/GuiFramework.h"

#include <GL/gl.h>

#include <cmath>
#include <stdexcept>

const TGuiComponentClass TTextSprite::ClassInfo{"TTextSprite",
                                                [](const std::string& name, TGuiComponent* parent) -> TGuiComponent* {
                                                    return MakeChild<TTextSprite>(parent, name);
                                                }};

namespace {

bool IsSeparator(char c)
{
    switch (c) {
    case '\0':
    case '\n':
    case '\r':
    case ' ':
    case '!':
    case ',':
    case '-':
    case ':':
    case ';':
    case '?': return true;
    default: return false;
    }
}

}  // namespace

TTextSprite::TTextSprite(const std::string& name, TGuiComponent* parent) : TAbstractSprite(name, parent)
{
    TTextSprite::UpdateTransform();
}

TTextSprite::TTextSprite(const std::string& name, const TFontRef& font, TGuiComponent* parent)
    : TTextSprite(name, parent)
{
    Font = font;
    AlphaTest = true;
    Blending = true;
}

void TTextSprite::SetText(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    SetLines(lines);
}

std::string TTextSprite::GetText() const
{
    std::string text;
    for (const std::string& line : Lines) text += line + "\r\n";
    return text;
}

void TTextSprite::SetLines(const std::vector<std::string>& lines)
{
    Lines = lines;
    if (WordWrap) WrapLines();
}

int TTextSprite::GetLineCount() const { return static_cast<int>(GetDisplayLines().size()); }

float TTextSprite::GetTextWidth(const std::string& text) const
{
    return Font ? Font->GetTextWidth(text, UseKerning) : 0.0f;
}

float TTextSprite::GetTextHeight() const
{
    if (!Font) return 0;
    return (LineSize != 0 ? LineSize : Font->GetLineSize()) * static_cast<float>(GetLineCount());
}

uint32_t TTextSprite::GetShadowColor() const { return ColorToPacked(ShadowColor); }

void TTextSprite::SetShadowColor(uint32_t color) { PackedToColor(color, ShadowColor); }

void TTextSprite::SetWordWrap(bool value)
{
    if (value == WordWrap) return;
    WordWrap = value;
    if (WordWrap)
        WrapLines();
    else
        WrappedLines = std::vector<std::string>();
}

void TTextSprite::Resized()
{
    TAbstractSprite::Resized();
    if (WordWrap) WrapLines();
}

void TTextSprite::UpdateTransform()
{
    TAbstractSprite::UpdateTransform();
    if (!SnapToPixels) return;
    Transform.m[2][0] = SnapX(Transform.m[2][0]);
    Transform.m[2][1] = SnapY(Transform.m[2][1]);
    GLMatrix.m[3][0] = SnapX(GLMatrix.m[3][0]);
    GLMatrix.m[3][1] = SnapY(GLMatrix.m[3][1]);
}

void TTextSprite::Render(bool pickMode)
{
    PickDrawing = pickMode;
    TAbstractSprite::Render(pickMode);
}

float TTextSprite::Width() const
{
    const float* row = GLMatrix.m[0];
    return std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2] + row[3] * row[3]);
}

void TTextSprite::Draw()
{
    if (PickDrawing) DrawUnitQuad();
    if (!Font) return;

    // The matrix without the size scaling: text keeps the font's size.
    TMat4 unscaled = GLMatrix;
    for (int r = 0; r < 3; ++r) {
        float* row = unscaled.m[r];
        const float length = std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2] + row[3] * row[3]);
        if (length != 0)
            for (int c = 0; c < 4; ++c) row[c] /= length;
    }
    const float width = Width();
    glPushMatrix();
    glLoadMatrixf(&unscaled.m[0][0]);
    const std::vector<std::string>& lines = GetDisplayLines();
    const int first = FirstVisibleLine, last = FirstVisibleLine + CountVisibleLines - 1;
    if (DrawShadow) {
        glPushMatrix();
        glPushAttrib(GL_CURRENT_BIT);
        glColor4f(ShadowColor.x, ShadowColor.y, ShadowColor.z, ShadowColor.w);
        glTranslatef(SnapX(ShadowDistance), SnapY(ShadowDistance), 0);
        Font->DrawTextAligned(lines, first, last, LineSize, width, TextAlign, UseKerning);
        glPopAttrib();
        glPopMatrix();
    }
    Font->DrawTextAligned(lines, first, last, LineSize, width, TextAlign, UseKerning);
    glPopMatrix();
}

void TTextSprite::WrapLines()
{
    WrappedLines.clear();
    const float w = Width();
    for (const std::string& line : Lines) {
        // 1-based positions as the rule is written: s[1..n].
        const std::string s = line + "\r\n";
        const int n = static_cast<int>(s.size());
        auto at = [&](int position) { return s[static_cast<size_t>(position - 1)]; };
        auto piece = [&](int from, int to) {
            return s.substr(static_cast<size_t>(from - 1), static_cast<size_t>(std::max(0, to - from + 1)));
        };
        int lineStart = 1, wordStart = 1, next = 1;
        float used = 0;
        char prevSep = 0, sep = 0;
        bool prevSepSet = false, sepSet = false;
        // Each round either moves on or ends; the bound only guards the rule.
        for (int rounds = 0; next <= n && rounds < 4 * n + 8; ++rounds) {
            int breakAt = next;
            int i = wordStart;
            while (i <= n && !IsSeparator(at(i))) ++i;
            while (i <= n && IsSeparator(at(i))) {
                sep = at(i);
                sepSet = true;
                ++i;
            }
            next = std::min(i, n);
            const float tokenWidth = GetTextWidth(piece(wordStart, next - 1));
            used += tokenWidth;
            if (tokenWidth > w) breakAt = next;
            wordStart = next;
            if (used > w || (prevSepSet && (prevSep == '\r' || prevSep == '\n'))) {
                std::string out = piece(lineStart, breakAt - 1);
                if (out.empty()) break;
                while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ')) out.pop_back();
                WrappedLines.push_back(out);
                lineStart = breakAt;
                wordStart = breakAt;
                used = 0;
                sepSet = false;
            }
            prevSep = sep;
            prevSepSet = sepSet;
        }
    }
}

void TTextSprite::Assign(const TGuiComponent& source)
{
    const auto* other = dynamic_cast<const TTextSprite*>(&source);
    if (other == nullptr) throw EEngineError("TTextSprite.Assign: Source must be TTextSprite");
    TAbstractSprite::Assign(source);
    Font = other->Font;
    ShadowDistance = other->ShadowDistance;
    LineSize = other->LineSize;
    DrawShadow = other->DrawShadow;
    UseKerning = other->UseKerning;
    TextAlign = other->TextAlign;
    ShadowColor = other->ShadowColor;
    SetLines(other->Lines);
    SetWordWrap(other->WordWrap);
    CountVisibleLines = other->CountVisibleLines;
    FirstVisibleLine = other->FirstVisibleLine;
    Localize = other->Localize;
}

void TTextSprite::ReadFromXml(const TXmlElement& node)
{
    TAbstractSprite::ReadFromXml(node);
    const std::string fontName = node.ChildString("FontName", "");
    if (fontName.empty())
        Font = nullptr;
    else if (FontManager != nullptr)
        Font = FontManager->GetFont(fontName);
    else
        throw std::runtime_error(Format("TFontManager.GetFont: %s not found. ", fontName.c_str()));
    LineSize = node.HasChildElement("LineSize") ? node.ChildFloat("LineSize") : 0.0f;
    DrawShadow = node.ChildBool("DrawShadow");
    ShadowDistance = node.ChildFloat("ShadowDistance");
    ShadowColor = node.HasChildElement("ShadowColor") ? ReadColor(node.Child("ShadowColor")) : TVec4{0, 0, 0, 0.5f};
    UseKerning = node.ChildBool("UseKerning");
    std::vector<std::string> lines;
    Localize = false;
    if (const TXmlElement linesNode = node.FindChild("Lines")) {
        Localize = linesNode.AttrBool("Localize", false);
        for (const TXmlElement& line : linesNode.ChildElements()) lines.push_back(line.Text());
    }
    SetLines(lines);
    SetWordWrap(node.HasChildElement("WordWrap") ? node.ChildBool("WordWrap") : false);
    FirstVisibleLine = node.HasChildElement("FirstVisibleLine") ? node.ChildInt("FirstVisibleLine") : -1;
    CountVisibleLines = node.HasChildElement("CountVisibleLines") ? node.ChildInt("CountVisibleLines") : -1;
    if (node.HasChildElement("RightMargin")) {
        SetSizeCoord(0, node.ChildFloat("RightMargin"));
        SetSizeCoord(1, GetTextHeight());
    }
    if (node.HasChildElement("TextAlign")) {
        const int align = node.ChildInt("TextAlign");
        if (align < taLeft || align > taCenter) node.Fail("TextAlign must be 0 to 2");
        TextAlign = static_cast<TGuiTextAlign>(align);
    }
}

void TTextSprite::WriteToXml(const TXmlElement& node) const
{
    TAbstractSprite::WriteToXml(node);
    node.AddChild("FontName").SetText(Font ? Font->GetName() : std::string());
    node.AddChild("LineSize").SetText(FloatToStr(LineSize));
    node.AddChild("DrawShadow").SetText(BoolToText(DrawShadow));
    node.AddChild("ShadowDistance").SetText(FloatToStr(ShadowDistance));
    WriteColor(node, "ShadowColor", ShadowColor, 3);
    node.AddChild("UseKerning").SetText(BoolToText(UseKerning));
    const TXmlElement linesNode = node.AddChild("Lines");
    linesNode.SetAttr("Localize", Localize);
    for (const std::string& line : Lines) linesNode.AddChild("Line").SetText(line);
    if (WordWrap) node.AddChild("WordWrap").SetText(BoolToText(true));
    if (FirstVisibleLine >= 0) node.AddChild("FirstVisibleLine").SetText(IntToStr(FirstVisibleLine));
    if (CountVisibleLines >= 0) node.AddChild("CountVisibleLines").SetText(IntToStr(CountVisibleLines));
    node.AddChild("TextAlign").SetText(IntToStr(TextAlign));
}
