#include "gui/GuiLayoutFile.h"

#include "core/Conversions.h"
#include "core/EngineError.h"
#include "core/FileServices.h"
#include "gui/BitmapFont.h"
#include "gui/FontManager.h"
#include "gui/GuiFramework.h"
#include "platform/PlatformWindow.h"
#include "render/RenderHost.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace {

// The current framework is the loading one until the scope ends, however it ends.
class TCurrentFrameworkScope {
public:
    explicit TCurrentFrameworkScope(TGuiFramework* framework) : Previous(GetGuiFramework())
    {
        SetGuiFramework(framework);
    }
    ~TCurrentFrameworkScope() { SetGuiFramework(Previous); }
    TCurrentFrameworkScope(const TCurrentFrameworkScope&) = delete;
    TCurrentFrameworkScope& operator=(const TCurrentFrameworkScope&) = delete;

private:
    TGuiFramework* Previous;
};

// Width over height of the engine's window; 0 when there is none to measure.
float WindowAspect()
{
    const TPlatformWindow* window = RenderHost != nullptr ? RenderHost->GetWindow() : nullptr;
    if (window == nullptr) return 0;
    const int height = window->ClientHeight();
    return height > 0 ? static_cast<float>(window->ClientWidth()) / static_cast<float>(height) : 0.0f;
}

}  // namespace

TGuiDocument LoadGui(const std::string& fileName) { return LoadBoundDocument<TXMLGuiType>(fileName, "Gui"); }

std::vector<TFontRef> LoadFonts(const std::vector<TXMLFontType>& fonts)
{
    ENGINE_ASSERT(FontManager != nullptr, "LoadFonts: no font manager");
    FontManager->Clear();
    std::vector<TFontRef> held;
    held.reserve(fonts.size());
    for (const TXMLFontType& font : fonts) {
        TFontParameters parameters;
        const std::string description = font.XMLFilename();
        parameters.XMLFilename = description.empty() ? std::string() : FindDataFile(description);
        parameters.Name = font.Name();
        parameters.CharSet = font.Charset();
        parameters.FontName = font.FontName();
        parameters.Size = font.Size();
        if (description.empty() && (parameters.Size < 1 || parameters.Size > TBitmapFont::MaxFontSize))
            font.Fail(Format("Size must be in 1..%d", TBitmapFont::MaxFontSize));
        parameters.Style =
            static_cast<uint8_t>((font.Bold() ? fsBold : 0) | (font.Italic() ? fsItalic : 0) |
                                 (font.Underline() ? fsUnderline : 0) | (font.StrikeOut() ? fsStrikeOut : 0));
        held.push_back(FontManager->CreateFont(parameters));
    }
    return held;
}

namespace {

void ReadGuiFile(TGuiFramework& framework, const std::string& fileName, bool fitToWindow)
{
    const TCurrentFrameworkScope current(&framework);
    const TGuiDocument layout = LoadGui(fileName);
    const TXMLGuiType& gui = layout.Root;

    framework.Height = gui.Height();
    const float aspect = fitToWindow ? WindowAspect() : 0.0f;
    // Without a window to measure, the file's own width serves.
    framework.Width = aspect > 0 ? aspect * framework.Height : gui.Width();
    framework.ReadViewport();

    // The extra references keep every font alive until the frames hold
    // theirs; leaving this function drops them, also on failure.
    const std::vector<TFontRef> fonts = LoadFonts(gui.Fonts());

    framework.Clear();
    for (const TXmlElement& frameNode : gui.Frames()) {
        TGuiFrame* frame = framework.AddFrame("", false);
        frame->ReadFromXml(frameNode);
    }
    framework.SetActiveFrame(gui.ActiveFrame());
}

}  // namespace

void LoadGuiFile(TGuiFramework& framework, const std::string& fileName, bool fitToWindow)
{
    const std::string found = FindDataFile(fileName);
    NamingFileInErrors(found, [&] { ReadGuiFile(framework, found, fitToWindow); });
}

TFontRef GetLayoutFont(const std::string& name)
{
    if (FontManager == nullptr) throw std::runtime_error(Format("TFontManager.GetFont: %s not found. ", name.c_str()));
    return FontManager->GetFont(name);
}

double RoundDecimals(float value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(static_cast<double>(value) * scale) / scale;
}

std::string SingleToStr(float value)
{
    if (!std::isfinite(value)) return FloatToStr(value);
    // The shortest text that reads back as the same single.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

void WriteFloatElement(const TXmlElement& node, const char* name, float value)
{
    node.AddChild(name).SetText(SingleToStr(value));
}

void WriteColorUnrounded(const TXmlElement& node, const char* name, const TVec4& color)
{
    const TXmlElement element = node.AddChild(name);
    element.SetAttr("R", SingleToStr(color.x));
    element.SetAttr("G", SingleToStr(color.y));
    element.SetAttr("B", SingleToStr(color.z));
    element.SetAttr("A", SingleToStr(color.w));
}
