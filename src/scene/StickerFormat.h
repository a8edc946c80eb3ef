// The sticker format: where the stickers of one boat model sit (root element
// "Stickers", one "Sticker" element per sticker in drawing order), read
// through the XML binding base.
//
// LoadStickers returns the parsed document with its bound root; the node
// classes are non-owning views into it and must not outlive it. Accessors
// read the document when they are called: "Angle" is asked for only by a
// reader that needs it, and nothing reads "Z" of "Scale". Absent or
// malformed numbers raise EEngineError naming the file and the element; an
// absent "Name" reads as "".
//
// The classes live in their own namespace: other formats have node classes of
// the same names (TXMLVector3Type, TXMLRotationType) with other accessors.
#pragma once

#include "core/XmlBinding.h"

#include <string>
#include <string_view>

namespace XMLStickers {

// Three attributes "X", "Y", "Z".
class TXMLVector3Type : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    float X() const { return AttrFloat("X"); }
    float Y() const { return AttrFloat("Y"); }
    float Z() const { return AttrFloat("Z"); }
};

// An axis "X", "Y", "Z" and an "Angle" in degrees.
class TXMLRotationType : public TXMLVector3Type {
public:
    using TXMLVector3Type::TXMLVector3Type;
    float Angle() const { return AttrFloat("Angle"); }
};

class TXMLStickerType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::string Name() const { return AttrString("Name", ""); }
    TXMLVector3Type Position() const { return ChildAs<TXMLVector3Type>("Position"); }
    TXMLRotationType Rotation() const { return ChildAs<TXMLRotationType>("Rotation"); }
    TXMLVector3Type Scale() const { return ChildAs<TXMLVector3Type>("Scale"); }
};

// The collection of the "Sticker" child elements, in document order.
class TXMLStickersType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    int Count() const { return static_cast<int>(Children("Sticker").size()); }
    // 0 is the first; an index outside 0..Count() - 1 raises EEngineError.
    TXMLStickerType Sticker(int index) const;
};

}  // namespace XMLStickers

using TStickersDocument = TXmlBoundDocument<XMLStickers::TXMLStickersType>;

// Parses the file and binds its root; a missing file, a parse error or a root
// other than "Stickers" raises EEngineError naming the file.
TStickersDocument LoadStickers(const std::string& fileName);
// The same from text, name standing for the file (the fuzz driver).
TStickersDocument LoadStickersFromText(std::string_view text, const std::string& name);

// The image of a sticker: "sticker%d_%s.tga" of the sticker set and the
// sticker's name (set 3, "logo": "sticker3_logo.tga").
std::string StickerImageFileName(int stickerSet, const std::string& name);
