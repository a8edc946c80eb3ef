// What every fuzz driver shares: a folder of its own per process for the
// inputs and the files they refer to, file services rooted there, the rule
// of which exceptions are expected, and (for the readers that upload to GL)
// an engine on a hidden window.
//
// A driver is one file that defines LLVMFuzzerTestOneInput (and, when it
// needs set-up, LLVMFuzzerInitialize), writes the input with WriteInput and
// hands the path to the loader the game calls, inside Expect. Everything
// made here lives until the process ends.
#pragma once

#include "core/EngineError.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Fuzz {

// The process's folder ("<tmp>/seaway-fuzz-XXXXXX/", ending in "/"), made on
// first use with an empty System.ini and removed at exit. File services
// rooted there search it, so a loader fed a plain name finds the input.
const std::string& Folder();

// Writes the bytes as Folder() + name (folders on the way are made) and
// returns that path.
std::string WriteInput(const uint8_t* data, size_t size, const std::string& name);
std::string WriteFile(const std::string& name, const std::string& content);
// Copies a file of the source tree (relative to it) into the folder.
void CopySourceFile(const std::string& sourceRelative, const std::string& name);
// A small format-4 TGA picture of width x height pixels.
void WritePicture(const std::string& name, int width, int height);

// The engine with its managers on a hidden 320 x 240 window, a font manager
// and a current GUI framework; the engine's material path is Folder().
void StartEngine();
// The demo world's material library with its shaders, into the engine's
// (StartEngine first).
void LoadDemoMaterials();

// Runs load. The errors a loader raises for bad data (EEngineError, a
// conversion error, "File not found" and the other std::runtime_error
// texts) are expected and swallowed; a broken assertion or any other
// exception escapes, and libFuzzer reports it as a crash.
template <class TLoad>
void Expect(TLoad&& load)
{
    try {
        load();
    } catch (const EAssertionFailed&) {
        throw;
    } catch (const std::runtime_error&) {
    }
}

}  // namespace Fuzz
