// The process-wide font registry: fonts by name for layouts and the game's
// interface, the default font, and the font files added privately at engine
// start.
//
// One instance, reached through the global FontManager, set by the
// constructor and cleared by the destructor; the program makes it at
// start-up with the GUI classes. The registry holds no counted reference: a
// font lives while TFontRef references to it exist and leaves the registry
// when it is freed. Names are compared without regard to letter case.
#pragma once

#include "gui/Font.h"
#include "gui/FontFaces.h"

#include <memory>
#include <string>
#include <vector>

class TBitmapFont;
class TIniFile;

class TFontManager {
public:
    TFontManager();
    ~TFontManager();
    TFontManager(const TFontManager&) = delete;
    TFontManager& operator=(const TFontManager&) = delete;

    // [FontResources] of Engine.ini: each value is a font file relative to
    // the root folder, added privately (its faces become available by
    // name). EEngineError "Can't add font resource %s" for a file that
    // cannot be read.
    void LoadFontResources(const TIniFile& engineIni);
    // Removes the files in order; EEngineError "Error remove font resource
    // %s" at the first that is not added.
    void RemoveFontResources();

    // Makes the font and registers it under its name; a name already there
    // raises std::runtime_error "String list does not allow duplicates" (the
    // new font then goes with its last reference).
    TFontRef CreateFont(const TFontParameters& parameters);
    // A rasterised font named "<face>_<size>" (or "<face>_<size>_<n>" while
    // that is taken).
    TFontRef AddVclFont(const std::string& faceName, int size, uint8_t style, const std::string& charSet);
    // Forgets all names (fonts live on) and the default font.
    void Clear();
    // The first registered font in name order, or a new font of the window
    // system's default face when none is registered; chosen once until Clear.
    TFontRef GetDefaultFont();
    int GetCount() const { return static_cast<int>(Fonts.size()); }
    bool Contains(const std::string& name) const;
    // std::runtime_error "TFontManager.GetFont: %s not found. " for a name
    // not registered.
    TFontRef GetFont(const std::string& name) const;
    // By index in name order.
    TFontRef GetFont(int index) const;
    // Removes the entry of this font (the font's destructor calls it).
    void RemoveFont(const TBitmapFont* font);

    const std::vector<std::string>& GetFontFiles() const { return FontFiles; }
    const std::vector<TFontFace>& GetPrivateFaces() const { return PrivateFaces; }

private:
    struct TEntry {
        std::string Key;  // lower-cased name
        const TBitmapFont* Font;
        std::weak_ptr<IFont> Reference;
    };

    void Register(const std::string& name, const std::shared_ptr<TBitmapFont>& font);
    std::vector<TEntry>::const_iterator Lookup(const std::string& name) const;

    std::vector<std::string> FontFiles;   // full paths, in Engine.ini order
    std::vector<TFontFace> PrivateFaces;  // the faces of FontFiles
    TFontRef DefaultFont;
    std::vector<TEntry> Fonts;  // sorted by Key
};

extern TFontManager* FontManager;

// The window system's default face and size, for GetDefaultFont.
extern const char* const DefaultFontFace;
constexpr int DefaultFontSize = 8;
