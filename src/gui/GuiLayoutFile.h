// GUI layout files: "Gui" documents naming the fonts their text uses and
// describing the frames of one framework as trees of components, each
// component naming its registered class and carrying that class's
// properties as child elements (read by each class's ReadFromXml).
//
// LoadGuiFile replaces a framework's frames, virtual screen and the font
// registry's names with a file's content. The node classes are views into
// the parsed document and must not outlive it. Main thread only, with the GL
// context current (fonts and pictures are made while reading).
#pragma once

#include "core/XmlBinding.h"
#include "gui/Font.h"

#include <memory>
#include <string>
#include <vector>

class TGuiFramework;

// One font of the registry.
class TXMLFontType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::string Name() const { return AttrString("Name", ""); }
    // A bitmap-font description file; empty: the face is rasterised.
    std::string XMLFilename() const { return ChildString("XMLFilename", ""); }
    std::string Charset() const { return ChildString("Charset", ""); }
    std::string FontName() const { return ChildString("FontName", ""); }
    int Size() const { return ChildInt("Size"); }
    bool Bold() const { return ChildBool("Bold"); }
    bool Italic() const { return ChildBool("Italic"); }
    bool Underline() const { return ChildBool("Underline"); }
    bool StrikeOut() const { return ChildBool("StrikeOut"); }
};

// The root element "Gui".
class TXMLGuiType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    float Width() const { return AttrFloat("Width"); }
    float Height() const { return AttrFloat("Height"); }
    std::string ActiveFrame() const { return AttrString("ActiveFrame", ""); }
    std::vector<TXMLFontType> Fonts() const { return Children<TXMLFontType>("Font"); }
    // Each has the structure of a Component (read by TGuiFrame's reader).
    std::vector<TXmlElement> Frames() const { return Children("Frame"); }
};

// A parsed layout and its bound root; the root lives as long as the document.
using TGuiDocument = TXmlBoundDocument<TXMLGuiType>;

// Parses a layout file (the name as the data spells it). A missing file
// raises "File not found: %s"; an ill-formed document or another root
// element raises EEngineError naming the file.
TGuiDocument LoadGui(const std::string& fileName);

// Reads the file (found through the file services' search paths) into the
// framework: virtual height from the file, width from the engine window's
// aspect when fitToWindow (else from the file), fonts, frames in document
// order, the active frame. The framework is the current one while it loads
// and the previous one is current again afterwards, also on failure; frames
// read before a failure stay. Every error names the file (appended as
// " (file)" to a message that does not).
void LoadGuiFile(TGuiFramework& framework, const std::string& fileName, bool fitToWindow);

// Forgets every registered font name, then makes and registers the file's
// fonts in document order. The references returned keep them alive until
// the caller drops them; a font that nothing else holds then goes. A
// rasterised font's Size must be in 1..TBitmapFont::MaxFontSize.
std::vector<TFontRef> LoadFonts(const std::vector<TXMLFontType>& fonts);

// The registered font of that name; std::runtime_error "TFontManager.GetFont:
// %s not found. " when it is not registered (or there is no font manager).
TFontRef GetLayoutFont(const std::string& name);
// Layout writing helpers, unrounded: a single as the shortest text that
// reads back the same, an element holding one, and a colour.
std::string SingleToStr(float value);
void WriteFloatElement(const TXmlElement& node, const char* name, float value);
void WriteColorUnrounded(const TXmlElement& node, const char* name, const TVec4& color);
// Rounds to the given number of decimals, as the writer stores values.
double RoundDecimals(float value, int decimals);
