#include "gui/FontManager.h"

#include "core/Conversions.h"
#include "core/EngineError.h"
#include "core/FileServices.h"
#include "core/IniFile.h"
#include "core/PathMapping.h"
#include "gui/BitmapFont.h"

#include <algorithm>
#include <stdexcept>

TFontManager* FontManager = nullptr;
const char* const DefaultFontFace = "DejaVu Sans";

TFontManager::TFontManager()
{
    ENGINE_ASSERT(FontManager == nullptr, "Only one instance of TFontManager allowed");
    FontManager = this;
}

TFontManager::~TFontManager()
{
    DefaultFont.reset();
    // Fonts still alive find no manager and leave nothing behind.
    FontManager = nullptr;
}

void TFontManager::LoadFontResources(const TIniFile& engineIni)
{
    const std::string root = FileServices != nullptr ? FileServices->GetRootPath() : std::string();
    for (const std::string& name : engineIni.ReadSection("FontResources")) {
        const std::string path = root + engineIni.ReadString("FontResources", name, "");
        // The faces keep the resolved name, which RemoveFontResources matches.
        if (!ReadFontFaces(ResolvePath(path), PrivateFaces))
            throw EEngineError(Format("Can't add font resource %s", path.c_str()));
        FontFiles.push_back(path);
    }
}

void TFontManager::RemoveFontResources()
{
    while (!FontFiles.empty()) {
        const std::string path = FontFiles.front();
        const std::string resolved = ResolvePath(path);
        const auto removed = std::remove_if(PrivateFaces.begin(), PrivateFaces.end(),
                                            [&](const TFontFace& face) { return face.FileName == resolved; });
        if (removed == PrivateFaces.end()) throw EEngineError(Format("Error remove font resource %s", path.c_str()));
        PrivateFaces.erase(removed, PrivateFaces.end());
        FontFiles.erase(FontFiles.begin());
    }
}

std::vector<TFontManager::TEntry>::const_iterator TFontManager::Lookup(const std::string& name) const
{
    const std::string key = LowerCase(name);
    const auto at = std::lower_bound(Fonts.begin(), Fonts.end(), key,
                                     [](const TEntry& entry, const std::string& k) { return entry.Key < k; });
    return at != Fonts.end() && at->Key == key ? at : Fonts.end();
}

void TFontManager::Register(const std::string& name, const std::shared_ptr<TBitmapFont>& font)
{
    const std::string key = LowerCase(name);
    const auto at = std::lower_bound(Fonts.begin(), Fonts.end(), key,
                                     [](const TEntry& entry, const std::string& k) { return entry.Key < k; });
    if (at != Fonts.end() && at->Key == key) throw std::runtime_error("String list does not allow duplicates");
    Fonts.insert(at, TEntry{key, font.get(), font});
}

TFontRef TFontManager::CreateFont(const TFontParameters& parameters)
{
    auto font = std::make_shared<TBitmapFont>(parameters);
    Register(font->GetName(), font);
    return font;
}

TFontRef TFontManager::AddVclFont(const std::string& faceName, int size, uint8_t style, const std::string& charSet)
{
    std::string name = Format("%s_%d", faceName.c_str(), size);
    for (int counter = 1; Contains(name); ++counter) name = Format("%s_%d_%d", faceName.c_str(), size, counter);
    TFontParameters parameters;
    parameters.Name = name;
    parameters.CharSet = charSet;
    parameters.FontName = faceName;
    parameters.Size = size;
    parameters.Style = style;
    return CreateFont(parameters);
}

void TFontManager::Clear()
{
    Fonts.clear();
    DefaultFont.reset();
}

TFontRef TFontManager::GetDefaultFont()
{
    if (DefaultFont) return DefaultFont;
    for (const TEntry& entry : Fonts)
        if (TFontRef font = entry.Reference.lock()) return DefaultFont = font;
    DefaultFont = AddVclFont(DefaultFontFace, DefaultFontSize, 0, "");
    return DefaultFont;
}

bool TFontManager::Contains(const std::string& name) const { return Lookup(name) != Fonts.end(); }

TFontRef TFontManager::GetFont(const std::string& name) const
{
    const auto at = Lookup(name);
    TFontRef font = at != Fonts.end() ? at->Reference.lock() : nullptr;
    if (!font) throw std::runtime_error(Format("TFontManager.GetFont: %s not found. ", name.c_str()));
    return font;
}

TFontRef TFontManager::GetFont(int index) const { return Fonts.at(static_cast<size_t>(index)).Reference.lock(); }

void TFontManager::RemoveFont(const TBitmapFont* font)
{
    const auto at = std::find_if(Fonts.begin(), Fonts.end(), [&](const TEntry& entry) { return entry.Font == font; });
    if (at != Fonts.end()) Fonts.erase(at);
}
