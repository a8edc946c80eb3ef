// A sound manager on OpenAL Soft's null backend (the tests' environment sets
// ALSOFT_DRIVERS), initialised from an Engine.ini of the test's own, with the
// sample manager beside it; WAV and Ogg fixtures written into a temporary
// folder.
#pragma once

#include "core/Console.h"
#include "core/IniFile.h"
#include "core/SceneNode.h"
#include "sound/SoundManager.h"
#include "sound/SoundSampleManager.h"
#include "support/TempFolder.h"

#include "../../tools/WavWriter.h"

#include <memory>
#include <string>
#include <vector>

// Engine.ini's [Sound] lines, e.g. "MaxSources=4".
inline std::unique_ptr<TSoundManager> MakeSoundManager(const TTempFolder& folder,
                                                       const std::vector<std::string>& soundLines = {})
{
    std::string ini = "[Sound]\n";
    for (const std::string& line : soundLines) ini += line + "\n";
    folder.Write("Engine.ini", ini);
    TIniFile engineIni(folder.Path("Engine.ini"));
    auto manager = std::make_unique<TSoundManager>();
    manager->Initialize(engineIni);
    return manager;
}

inline std::string WriteFile(const TTempFolder& folder, const std::string& name, const std::vector<uint8_t>& bytes)
{
    folder.Write(name, std::string(bytes.begin(), bytes.end()));
    return folder.Path(name);
}

// Keeps the log lines written while it lives.
class TSoundLogCapture : public IConsoleOutListener {
public:
    TSoundLogCapture() : Own(Console == nullptr ? std::make_unique<TConsole>(false) : nullptr)
    {
        Console->SetOutputListener(this);
    }
    ~TSoundLogCapture() { Console->SetOutputListener(nullptr); }
    void OutputLine(const std::string& text) override { Lines.push_back(text); }
    int Count(const std::string& text) const
    {
        int n = 0;
        for (const std::string& line : Lines) n += line.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

    std::vector<std::string> Lines;

private:
    std::unique_ptr<TConsole> Own;
};

// A node under the root at the position, its world matrix up to date; the
// sources attached to it are the test's own.
inline TSceneNode* PlaceNode(TSceneNode& root, const TVec3& position)
{
    auto* node = new TSceneNode(&root, "source");
    node->OwnsAttached = false;
    node->SetLocalPosition(position);
    node->UpdateWorld(true);
    return node;
}
