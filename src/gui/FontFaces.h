// Font files and their faces, on FreeType: what stands in for the installed
// and privately added fonts of the window system.
//
// A face name is the family name with the style words that are not weight
// or slant ("DejaVu Sans Condensed"); bold and italic come from the file's
// style flags. Faces are searched among the private font files first, then
// among the DejaVu fonts of the system; an unknown face falls back to
// "DejaVu Sans", as the window system substitutes a font it does not have.
#pragma once

#include <string>
#include <vector>

struct FT_LibraryRec_;

struct TFontFace {
    std::string FaceName;
    bool Bold = false;
    bool Italic = false;
    std::string FileName;
};

// The process's FreeType library, made on first use.
FT_LibraryRec_* FreeTypeLibrary();
// Appends the faces of a font file; false when FreeType cannot read it.
bool ReadFontFaces(const std::string& fileName, std::vector<TFontFace>& faces);
// The folder of the system's DejaVu fonts.
extern const char* const SystemFontFolder;
// The best file for the face and style: an exact style match first, then
// the same weight, then any style of the face. Raises EEngineError when no
// face, not even the fallback, exists.
std::string FindFontFile(const std::string& faceName, bool bold, bool italic,
                         const std::vector<TFontFace>* privateFaces);
