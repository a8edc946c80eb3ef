// The renderer's check of the OpenGL driver at start-up.
//
// InitializeRendererCapabilities runs once, after the GL context exists and
// LoadGLExtensions has filled GL and GLExt: it logs what the driver is,
// refuses a driver older than OpenGL 1.2, narrows the optional extension
// flags in GLExt to those that Engine.ini [GraphicRenderer] allows and keeps
// the limits that textures and the renderer read in RendererCapabilities.
// Every log line goes under "GraphicRenderer". Main thread only.
#pragma once

#include <cstdint>
#include <string>

class TIniFile;
class TPlatformWindow;

struct TRendererCapabilities {
    int32_t GLMajorVersion = 0;
    int32_t GLMinorVersion = 0;
    int32_t MaxAnisotropy = 0;     // GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT while anisotropic filtering is on
    uint32_t MaxTextureUnits = 0;  // GL_MAX_TEXTURE_UNITS_ARB
};

extern TRendererCapabilities RendererCapabilities;

// Logs "GL version=" and the text; major is the number before the first ".",
// minor the number after it up to the next "." or blank. A text that does
// not convert logs "unknown GL version string format!" and gives minor 2
// (major keeps what converted, else 0).
void ParseGLVersion(const std::string& version, int32_t& major, int32_t& minor);

// EEngineError "Uncompatible OpenGL version!" for 1.0 and 1.1.
void RequireGLVersion(int32_t major, int32_t minor);

// Clears each optional extension flag that [GraphicRenderer] does not allow
// (the key named after the extension, read only when the driver offers it)
// and logs "<extension> enabled" for each that stays on. queryMaxAnisotropy
// gives the driver's maximum anisotropy, asked only when anisotropic
// filtering stays on.
void NarrowExtensionFlags(const TIniFile& engineIni, TRendererCapabilities& caps, int32_t (*queryMaxAnisotropy)());

// The whole check on the current context; window (may be null) receives the
// swap interval when the driver lets it be set. Raises EEngineError for a
// driver that is too old or has fewer than two texture units.
void InitializeRendererCapabilities(const TIniFile& engineIni, TPlatformWindow* window);
