#include "gui/FontFaces.h"

#include "core/Conversions.h"
#include "core/EngineError.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>

const char* const SystemFontFolder = "/usr/share/fonts/truetype/dejavu";

namespace {

constexpr const char* FallbackFace = "DejaVu Sans";

struct TLibraryDeleter {
    void operator()(FT_LibraryRec_* library) const { FT_Done_FreeType(library); }
};

// Style words that the bold and italic flags already carry.
bool IsWeightOrSlant(const std::string& word)
{
    static const char* const words[] = {"Book", "Regular", "Normal", "Roman", "Bold", "Oblique", "Italic"};
    for (const char* w : words)
        if (SameText(word, w)) return true;
    return false;
}

const std::vector<TFontFace>& SystemFaces()
{
    static const std::vector<TFontFace> faces = [] {
        std::vector<TFontFace> result;
        std::error_code error;
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(SystemFontFolder, error))
            if (entry.path().extension() == ".ttf") files.push_back(entry.path().string());
        std::sort(files.begin(), files.end());
        for (const std::string& file : files) ReadFontFaces(file, result);
        return result;
    }();
    return faces;
}

// -1 when the face does not match, else higher for a closer style.
int Score(const TFontFace& face, const std::string& faceName, bool bold, bool italic)
{
    if (!SameText(face.FaceName, faceName)) return -1;
    return (face.Bold == bold ? 2 : 0) + (face.Italic == italic ? 1 : 0);
}

const TFontFace* Best(const std::vector<TFontFace>& faces, const std::string& faceName, bool bold, bool italic)
{
    const TFontFace* best = nullptr;
    int bestScore = -1;
    for (const TFontFace& face : faces) {
        const int score = Score(face, faceName, bold, italic);
        if (score > bestScore) {
            best = &face;
            bestScore = score;
        }
    }
    return best;
}

}  // namespace

FT_LibraryRec_* FreeTypeLibrary()
{
    static const std::unique_ptr<FT_LibraryRec_, TLibraryDeleter> library = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) != 0) throw EEngineError("FreeType could not be initialised");
        return std::unique_ptr<FT_LibraryRec_, TLibraryDeleter>(made);
    }();
    return library.get();
}

bool ReadFontFaces(const std::string& fileName, std::vector<TFontFace>& faces)
{
    FT_Face face = nullptr;
    if (FT_New_Face(FreeTypeLibrary(), fileName.c_str(), 0, &face) != 0) return false;
    std::string name = face->family_name != nullptr ? face->family_name : "";
    std::istringstream words(face->style_name != nullptr ? face->style_name : "");
    for (std::string word; words >> word;)
        if (!IsWeightOrSlant(word)) name += " " + word;
    const bool bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    const bool italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    FT_Done_Face(face);
    if (name.empty()) return false;
    faces.push_back(TFontFace{name, bold, italic, fileName});
    return true;
}

std::string FindFontFile(const std::string& faceName, bool bold, bool italic,
                         const std::vector<TFontFace>* privateFaces)
{
    if (privateFaces != nullptr)
        if (const TFontFace* face = Best(*privateFaces, faceName, bold, italic)) return face->FileName;
    if (const TFontFace* face = Best(SystemFaces(), faceName, bold, italic)) return face->FileName;
    if (const TFontFace* face = Best(SystemFaces(), FallbackFace, bold, italic)) return face->FileName;
    throw EEngineError(Format("No font file for the face %s", faceName.c_str()));
}
