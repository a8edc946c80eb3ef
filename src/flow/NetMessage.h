// The messages of network play and their datagrams: one message per UDP
// datagram, every number little-endian, written and read byte by byte.
//
// Header of every datagram: byte 0 the class (1 text, 2 physics sync,
// 3 game control), bytes 1-4 the session id ("XXXX" outside a session).
// Reading a datagram (TNetMessage::FromDatagram) yields a message only when
// the datagram carries every field of its class: a shorter one, an unknown
// class or kind, and a sync holding a non-finite number give none.
//
// Whoever makes or receives a message owns it (std::unique_ptr); sending
// hands it over and the service frees it once its bytes are out.
#pragma once

#include "core/VectorMath.h"
#include "world/PhysicSyncState.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum TNetMessageClass : uint8_t {
    nmText = 1,
    nmPhysicSync = 2,
    nmGameControl = 3,
};

// The game-control codes, named as in the program's code table.
enum TGameControlCode : uint8_t {
    gcPlayerAdd = 0,
    gcPlayerAddConfirm = 1,
    gcPlayerRemove = 2,
    gcPlayerInfo = 3,
    gcGameInfoNeeded = 4,
    gcItemLaunched = 5,
    gcItemCreated = 6,
    gcItemTakeEffect = 7,
    gcBalloonDropBomb = 8,
    gcRaceStart = 9,
    gcPlayerReady = 10,
    gcPlayerExit = 11,
    gcSessionAd = 12,
    gcSessionJoin = 13,
    gcSessionJoinAck = 14,
    gcPlayerStatus = 15,
    gcSessionFired = 16,
    gcSessionQuit = 17,
};

// "gcPlayerAdd" ... "gcSessionQuit"; "" for any other code.
std::string_view GameControlCodeName(uint8_t code);

inline constexpr size_t NetHeaderSize = 5;       // class and session id
inline constexpr size_t NetMinDatagramSize = 6;  // anything shorter is dropped
inline constexpr size_t GameControlPayloadSize = 64;
inline constexpr size_t GameControlMessageSize = 70;
// 97 (kind 0), 95 (kind 1), 35 (kind 2); 0 for an unknown kind.
size_t PhysicSyncMessageSize(uint8_t kind);

inline constexpr const char* NoSessionId = "XXXX";

// 4 random bytes, each uniform 0-255, as a 4-character string.
std::string NewRandomId();
// Two upper-case hexadecimal digits per byte, in order.
std::string BytesToHex(std::string_view bytes);
std::array<uint8_t, 4> PackValue32(uint32_t value);
std::array<uint8_t, 4> PackValue32(float value);
float UnpackSingle(const uint8_t* bytes);
uint32_t UnpackValue32(const uint8_t* bytes);
std::array<uint8_t, 12> PackVector(const TVec3& v);
TVec3 UnpackVector(const uint8_t* bytes);

class TNetMessage {
public:
    explicit TNetMessage(uint8_t messageClass);
    virtual ~TNetMessage() = default;

    // The message of a received datagram with its bytes kept in Raw, or
    // nullptr (see the contract on top). An unknown class is logged.
    static std::unique_ptr<TNetMessage> FromDatagram(const uint8_t* data, size_t size);

    // Fields to Raw.
    virtual void Serialize();
    // Raw to fields; false when Raw does not carry them all.
    virtual bool Parse();

    uint8_t Class;
    bool AutoFree = true;  // every message of this system is freed once sent or handled
    bool FromWire = false;
    std::string SenderAddress;  // received messages: dotted IPv4
    uint32_t SenderPort = 0;
    std::string SessionId = NoSessionId;  // 4 bytes
    std::vector<uint8_t> Raw;
};

class TTextMsg final : public TNetMessage {
public:
    TTextMsg() : TNetMessage(nmText) {}
    void Serialize() override;
    bool Parse() override;

    std::string Text;
};

class TPhysicSyncMsg final : public TNetMessage, public TPhysicSyncState {
public:
    explicit TPhysicSyncMsg(uint8_t kind = 0) : TNetMessage(nmPhysicSync) { Kind = kind; }
    void Serialize() override;
    bool Parse() override;

    // Y x Z.
    TVec3 AxisX() const;
};

class TGameControlMsg final : public TNetMessage {
public:
    explicit TGameControlMsg(uint8_t code = 0) : TNetMessage(nmGameControl), Code(code) {}
    void Serialize() override;
    bool Parse() override;

    // The 64 payload bytes (bytes 6-69 of the datagram) for writing.
    std::array<uint8_t, GameControlPayloadSize>& Payload() { return PayloadBytes; }
    const std::array<uint8_t, GameControlPayloadSize>& Payload() const { return PayloadBytes; }

    // Typed access at payload offsets. Writes past the payload are dropped
    // and reads past it give zeros, so a wrong offset never overruns.
    void WriteByte(size_t offset, uint8_t value);
    uint8_t ReadByte(size_t offset) const;
    void WriteValue32(size_t offset, uint32_t value);
    uint32_t ReadValue32(size_t offset) const;
    void WriteSingle(size_t offset, float value);
    float ReadSingle(size_t offset) const;
    void WriteDouble(size_t offset, double value);
    double ReadDouble(size_t offset) const;
    void WriteVector(size_t offset, const TVec3& v);
    TVec3 ReadVector(size_t offset) const;
    // ShortString[n]: a length byte and n character bytes, the text cut to
    // n; reading clamps the length byte to n.
    void WriteShortString(size_t offset, size_t n, std::string_view text);
    std::string ReadShortString(size_t offset, size_t n) const;

    uint8_t Code;

private:
    std::array<uint8_t, GameControlPayloadSize> PayloadBytes{};
};
