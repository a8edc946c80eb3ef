// The sound environment: the sounds of a game scene that belong to no one
// object. Named sound banks (samples played from a small pool of sources),
// the wind loop that follows the listener's speed, ambient sounds whose gain
// comes from a gain map and the listener's height, interface sounds and
// collision sounds with a short memory of recent pairs.
//
// One instance, owned by the engine and reached through SoundEnvironment. It
// owns its banks and ambient sounds (from AddSoundBank / AddAmbientSound to
// Clear); a bank owns its pool sources, each on a node of its own outside
// the scene tree, so the scene and the environment may go in either order.
// Ambient sounds borrow their sources: Clear must run before the scene that
// holds those sources is freed, as the engine's ClearScene does. The wind
// source belongs to the node it was started on. What the environment reads of the world (water, terrain)
// comes through the borrowed World, which the engine fills. Main thread only.
#pragma once

#include "core/VectorMath.h"

#include <memory>
#include <string>
#include <vector>

class ISoundBuffer;
class TBasicSoundSource;
class TImageFileData;
class TRigidBody;
class TSampleSoundSource;
class TSceneNode;

// The water and terrain as the sounds see them.
class ISoundWorld {
public:
    virtual float GetWaterHeight() const = 0;
    // 0.9 x the water height: collision sounds below it are under water.
    virtual float GetWaterSecondHeight() const = 0;
    // The height of the cell's vertex under (x, y), no interpolation; -1
    // outside the terrain or without one.
    virtual float GetTerrainHeight(float x, float y) const = 0;
    // Edge length of the terrain square; 0 without a terrain.
    virtual float GetTerrainWorldSize() const = 0;
    virtual float GetTerrainMaxHeight() const = 0;

protected:
    ~ISoundWorld() = default;
};

class IGainMap {
public:
    virtual ~IGainMap() = default;
    // gain in 0..1 from the channel's byte at the world point; false outside
    // the map or for a layout it cannot read.
    virtual bool GetGain(int channel, float& gain, float x, float y) const = 0;
    virtual const std::string& GetFileName() const = 0;
};

// An image stretched over the terrain square; shared by the ambient sounds
// that name the same file.
class TGainMap final : public IGainMap {
public:
    // Raises the image reader's errors.
    explicit TGainMap(const std::string& fileName);
    // Over an image already decoded (tests).
    TGainMap(std::unique_ptr<TImageFileData> image, const std::string& fileName);
    ~TGainMap() override;

    bool GetGain(int channel, float& gain, float x, float y) const override;
    const std::string& GetFileName() const override { return FileName; }
    int GetChannelCount() const;

private:
    std::string FileName;
    std::unique_ptr<TImageFileData> Image;
};

class TAmbientSound {
public:
    TAmbientSound(TBasicSoundSource* source, std::shared_ptr<IGainMap> gainMap, int channel);

    void SetMaxZDistance(float distance);
    float GetMaxZDistance() const { return MaxZDistance; }
    // Only while the source plays; the gain stays where the map gives none.
    void Update(const TVec3& listener, float groundHeight);

    TBasicSoundSource* GetSource() const { return Source; }
    const std::shared_ptr<IGainMap>& GetGainMap() const { return GainMap; }

    float Gain = 1;
    float WindFactor = 1;  // 1 - wind gain x 3, from the environment's last update
    float MaxGainHeight;   // default half the terrain's maximum height
    bool HeightFromGround = false;

private:
    TBasicSoundSource* Source;  // borrowed: its node owns it
    std::shared_ptr<IGainMap> GainMap;
    int Channel;
    float MaxZDistance = 100;
    float InvMaxZDistance = 0.01f;
};

// What a bank applies to its pool sources before they play.
struct TSourceTemplate {
    TSourceTemplate();
    void Apply(TBasicSoundSource& source) const;

    bool Looping;
    bool MaintainOffset = false;
    bool AutoVelocity = false;
    bool Directional = false;
    bool Is3D = true;
    float Pitch, Gain, MaxDistance, RollOffFactor, ReferenceDistance;
    float ConeOuterGain, ConeOuterAngle, ConeInnerAngle;
};

// A fixed pool of sample sources, each on a node of its own that the bank
// owns; the parent is where the bank was built (its nodes stay apart).
class TSoundSourceBank {
public:
    // A count of 0 or less raises EEngineError.
    TSoundSourceBank(int count, TSceneNode* parent);
    ~TSoundSourceBank();
    TSoundSourceBank(const TSoundSourceBank&) = delete;
    TSoundSourceBank& operator=(const TSoundSourceBank&) = delete;

    // The first source not playing, else the least audible one, stopped.
    TSampleSoundSource* GetFreeSource(bool applyTemplate);
    int GetCount() const { return static_cast<int>(Sources.size()); }
    TSampleSoundSource* GetSource(int index) const { return Sources[static_cast<size_t>(index)]; }

    TSourceTemplate Template;

private:
    std::vector<TSceneNode*> Nodes;  // owned: freed with their sources in the destructor
    std::vector<TSampleSoundSource*> Sources;
};

// Named samples played from one pool.
class TSoundBank {
public:
    TSoundBank(int poolSize, TSceneNode* parent);
    ~TSoundBank();

    // A duplicate name (any letter case) raises EEngineError. The bank takes
    // its own reference; nullptr (sound disabled) keeps an entry without a
    // sample.
    void AddSample(const std::string& name, ISoundBuffer* buffer);
    void AddSampleFile(const std::string& name, const std::string& fileName);
    // The entry's sample (nullptr for an entry without one); a missing name
    // raises EEngineError.
    ISoundBuffer* FindSource(const std::string& name) const;
    // A pool source with the template applied and the sample attached, not
    // started.
    TSampleSoundSource* GetSource(const std::string& name);
    TSampleSoundSource* GetRandomSource();
    int GetSampleCount() const { return static_cast<int>(Items.size()); }
    TSoundSourceBank& GetPool() { return Pool; }

private:
    struct TItem;
    std::vector<std::unique_ptr<TItem>> Items;  // insertion order
    std::vector<TItem*> ByName;                 // sorted by name, case-insensitive
    TSoundSourceBank Pool;
};

class TSoundEnvironment {
public:
    // A second instance raises EEngineError.
    TSoundEnvironment();
    virtual ~TSoundEnvironment();
    TSoundEnvironment(const TSoundEnvironment&) = delete;
    TSoundEnvironment& operator=(const TSoundEnvironment&) = delete;

    // The wind loop "WindStereo2.wav" on the node (which owns it); nothing
    // while sound is disabled.
    void StartWind(TSceneNode* node);
    bool IsWindStarted() const { return WindStarted; }
    TSampleSoundSource* GetWindSource() const { return WindSource; }

    // A name already registered (any letter case) raises EEngineError; the
    // environment owns the bank from now on.
    void AddSoundBank(const std::string& name, std::unique_ptr<TSoundBank> bank);
    bool HasSoundBank(const std::string& name) const;
    // A missing name raises EEngineError.
    TSoundBank& GetSoundBank(const std::string& name) const;

    // The gain map is shared with an earlier ambient sound of the same file;
    // a channel the map does not have raises EEngineError naming the file.
    // The source becomes non-positional.
    TAmbientSound& AddAmbientSound(TBasicSoundSource* source, const std::string& gainMapFile, int channel);
    int GetAmbientSoundCount() const { return static_cast<int>(AmbientSounds.size()); }
    TAmbientSound& GetAmbientSound(int index) const { return *AmbientSounds[static_cast<size_t>(index)]; }

    // The named sound of the bank "interface", or of "interface2" where the
    // first has no sample for it; nothing while sound is disabled.
    virtual void PlayInterfaceSound(const std::string& name);
    // A contact's two sounds, once per pair within twice the first sample's
    // length; either body may be nullptr (the ground, the water).
    void PlayCollisionSound(const TVec3& position, const TVec3& direction, TRigidBody* first, TRigidBody* second);
    int GetCollisionPairCount() const { return static_cast<int>(Pairs.size()); }

    // One sound step, before the sound manager's; idle until StartWind.
    void Update(float dt);
    // Drops banks, ambient sounds, collision pairs; stops the wind's updates.
    void Clear();

    ISoundWorld* World = nullptr;  // borrowed; nullptr: sea level 0, no terrain

private:
    struct TCollisionPair {
        const TRigidBody* First;
        const TRigidBody* Second;
        float TimeLeft;
    };
    struct TNamedBank {
        std::string Name;
        TSoundBank* Bank;
    };

    void PlayContact(TSoundBank& bank, const TVec3& position, float gain, bool underWater, float* length);
    std::vector<TNamedBank>::const_iterator FindBank(const std::string& name) const;

    bool WindStarted = false;
    TSampleSoundSource* WindSource = nullptr;  // its node owns it
    std::vector<TCollisionPair> Pairs;
    std::vector<std::unique_ptr<TAmbientSound>> AmbientSounds;
    std::vector<std::unique_ptr<TSoundBank>> Banks;  // insertion order
    std::vector<TNamedBank> BanksByName;             // sorted, case-insensitive
};

extern TSoundEnvironment* SoundEnvironment;
