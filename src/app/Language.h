// The translation table of the current region.
//
// TLanguage owns an ordered list of (symbol, text) pairs read from
// "Language.<region>". Texts are reached by symbol (first pair in file order,
// exact byte comparison) or by position: position n belongs to the (n+1)-th
// line of the file that contains "=", so the order of the pairs is an
// interface and every language file carries the same pairs in the same
// order. Symbols keep the file's bytes; texts are Windows-1252.
//
// One instance; it is also the console listener "Language" from Initialize
// until its destruction.
#pragma once

#include "core/Console.h"
#include "core/NonRefInterfacedObject.h"

class TGuiComponent;
class TGuiFramework;

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TLanguagePair {
    std::string Symbol;  // the file's bytes
    std::string Text;    // Windows-1252
};

class TLanguage : public TNonRefInterfacedObject, public IConsoleInListener {
public:
    TLanguage();
    ~TLanguage() override;

    // Loads "Language." + regionId, registers as console listener "Language"
    // and logs "Initialized in region <id>". A missing file raises
    // "File not found: %s".
    void Initialize(const std::string& regionId);
    // Appends the pairs of the file (found through the file services);
    // nothing is cleared first.
    void LoadLanguageFile(const std::string& fileName);

    // Raises "Language: No translation for symbol %s (%s)" when no pair has
    // the symbol.
    std::string Translate(const std::string& symbol) const;
    // SplitLines of the translation into lines; raises the same error also
    // when the text is empty, leaving lines unchanged then.
    void TranslateLines(const std::string& symbol, std::vector<std::string>& lines) const;
    // Raise std::out_of_range "List index out of bounds (%d)" outside the table.
    std::string GetTextByIndex(int32_t position) const;
    void GetLinesByIndex(int32_t position, std::vector<std::string>& lines) const;
    // Fills lines with the pieces of text between "|" marks (see the .cpp).
    static void SplitLines(std::string_view text, std::vector<std::string>& lines);

    // The text sprites of the tree whose Localize flag is set get the
    // translation of their first line (split at "|") as their lines; parent
    // before children. A symbol without translation raises as TranslateLines.
    void TranslateComponent(TGuiComponent* component) const;
    // TranslateComponent of every frame of the framework, or of the current
    // framework for nullptr; EEngineError "TLanguage.TranslateGui:
    // TGuiFramework not assigned." when there is none.
    void TranslateGui(TGuiFramework* framework = nullptr) const;

    // "translate <symbol>" writes "- Translation: <text>" or
    // "- Symbol not found"; other commands are ignored.
    void ExecuteCommand(const std::vector<std::string>& tokens) override;

    const std::vector<TLanguagePair>& GetPairs() const { return Pairs; }
    const std::string& GetRegionId() const { return RegionId; }

private:
    void ParseLine(std::string_view line);

    std::vector<TLanguagePair> Pairs;  // file order
    std::string RegionId;
};

extern TLanguage* Language;
