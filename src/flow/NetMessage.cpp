#include "flow/NetMessage.h"

#include "core/Console.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <random>

namespace {

constexpr std::string_view CodeNames[] = {
    "gcPlayerAdd",   "gcPlayerAddConfirm", "gcPlayerRemove",    "gcPlayerInfo",   "gcGameInfoNeeded", "gcItemLaunched",
    "gcItemCreated", "gcItemTakeEffect",   "gcBalloonDropBomb", "gcRaceStart",    "gcPlayerReady",    "gcPlayerExit",
    "gcSessionAd",   "gcSessionJoin",      "gcSessionJoinAck",  "gcPlayerStatus", "gcSessionFired",   "gcSessionQuit",
};

constexpr float HalfPi = std::numbers::pi_v<float> / 2;

void Append(std::vector<uint8_t>& raw, const uint8_t* bytes, size_t count)
{
    raw.insert(raw.end(), bytes, bytes + count);
}

void AppendVector(std::vector<uint8_t>& raw, const TVec3& v)
{
    const auto bytes = PackVector(v);
    Append(raw, bytes.data(), bytes.size());
}

bool Finite(const TVec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// |value| scaled to 0 .. top, rounded to nearest; a non-finite value as 0.
uint8_t Magnitude(float value, float scale, int top)
{
    if (!std::isfinite(value)) return 0;
    const float scaled = std::min(std::fabs(value) * scale, 1.0f) * static_cast<float>(top);
    return static_cast<uint8_t>(std::lround(scaled));
}

}  // namespace

std::string_view GameControlCodeName(uint8_t code) { return code < std::size(CodeNames) ? CodeNames[code] : ""; }

size_t PhysicSyncMessageSize(uint8_t kind)
{
    switch (kind) {
    case 0: return 97;
    case 1: return 95;
    case 2: return 35;
    default: return 0;
    }
}

std::string NewRandomId()
{
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> byte(0, 255);
    std::string id(4, '\0');
    for (char& c : id) c = static_cast<char>(byte(generator));
    return id;
}

std::string BytesToHex(std::string_view bytes)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto b = static_cast<uint8_t>(c);
        hex += Digits[b >> 4];
        hex += Digits[b & 15];
    }
    return hex;
}

std::array<uint8_t, 4> PackValue32(uint32_t value)
{
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
            static_cast<uint8_t>(value >> 24)};
}

std::array<uint8_t, 4> PackValue32(float value) { return PackValue32(std::bit_cast<uint32_t>(value)); }

uint32_t UnpackValue32(const uint8_t* bytes)
{
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

float UnpackSingle(const uint8_t* bytes) { return std::bit_cast<float>(UnpackValue32(bytes)); }

std::array<uint8_t, 12> PackVector(const TVec3& v)
{
    std::array<uint8_t, 12> bytes{};
    for (int i = 0; i < 3; ++i) {
        const auto part = PackValue32(v[i]);
        std::copy(part.begin(), part.end(), bytes.begin() + 4 * i);
    }
    return bytes;
}

TVec3 UnpackVector(const uint8_t* bytes)
{
    return {UnpackSingle(bytes), UnpackSingle(bytes + 4), UnpackSingle(bytes + 8)};
}

// --- TNetMessage ---

TNetMessage::TNetMessage(uint8_t messageClass) : Class(messageClass) {}

std::unique_ptr<TNetMessage> TNetMessage::FromDatagram(const uint8_t* data, size_t size)
{
    if (data == nullptr || size < NetMinDatagramSize) return nullptr;
    std::unique_ptr<TNetMessage> message;
    switch (data[0]) {
    case nmText: message = std::make_unique<TTextMsg>(); break;
    case nmPhysicSync: message = std::make_unique<TPhysicSyncMsg>(); break;
    case nmGameControl: message = std::make_unique<TGameControlMsg>(); break;
    default:
        if (Console != nullptr) Console->Log("NetPlayService", "Unknown class of incoming message");
        return nullptr;
    }
    message->Raw.assign(data, data + size);
    message->AutoFree = true;
    message->FromWire = true;
    if (!message->Parse()) return nullptr;
    return message;
}

void TNetMessage::Serialize()
{
    Raw.clear();
    Raw.push_back(Class);
    std::string id = SessionId;
    id.resize(4, '\0');
    for (const char c : id) Raw.push_back(static_cast<uint8_t>(c));
}

bool TNetMessage::Parse()
{
    if (Raw.size() < NetHeaderSize) return false;
    Class = Raw[0];
    SessionId.assign(reinterpret_cast<const char*>(Raw.data() + 1), 4);
    return true;
}

// --- TTextMsg ---

void TTextMsg::Serialize()
{
    TNetMessage::Serialize();
    Append(Raw, reinterpret_cast<const uint8_t*>(Text.data()), Text.size());
}

bool TTextMsg::Parse()
{
    if (!TNetMessage::Parse()) return false;
    Text.assign(Raw.begin() + NetHeaderSize, Raw.end());
    return true;
}

// --- TPhysicSyncMsg ---

void TPhysicSyncMsg::Serialize()
{
    TNetMessage::Serialize();
    Raw.push_back(Kind);
    Raw.push_back(NetId);
    const auto stamp = PackValue32(TimeStamp);
    Append(Raw, stamp.data(), stamp.size());
    AppendVector(Raw, Position);
    AppendVector(Raw, Velocity);
    if (Kind == 2) return;
    AppendVector(Raw, LinearAcceleration);
    AppendVector(Raw, AngularVelocity);
    AppendVector(Raw, AngularAcceleration);
    AppendVector(Raw, AxisY);
    AppendVector(Raw, AxisZ);
    if (Kind != 0) return;
    uint8_t throttle = Magnitude(Throttle, 1, 63);
    if (std::signbit(Throttle)) throttle |= 0x40;
    if (Nitro) throttle |= 0x80;
    uint8_t steering = Magnitude(Steering, 1 / HalfPi, 127);
    if (std::signbit(Steering)) steering |= 0x80;
    Raw.push_back(throttle);
    Raw.push_back(steering);
}

bool TPhysicSyncMsg::Parse()
{
    if (!TNetMessage::Parse() || Raw.size() < NetMinDatagramSize) return false;
    Kind = Raw[5];
    const size_t size = PhysicSyncMessageSize(Kind);
    if (size == 0 || Raw.size() < size) return false;
    const uint8_t* bytes = Raw.data();
    NetId = bytes[6];
    TimeStamp = UnpackSingle(bytes + 7);
    Position = UnpackVector(bytes + 11);
    Velocity = UnpackVector(bytes + 23);
    bool finite = std::isfinite(TimeStamp) && Finite(Position) && Finite(Velocity);
    if (Kind != 2) {
        LinearAcceleration = UnpackVector(bytes + 35);
        AngularVelocity = UnpackVector(bytes + 47);
        AngularAcceleration = UnpackVector(bytes + 59);
        AxisY = UnpackVector(bytes + 71);
        AxisZ = UnpackVector(bytes + 83);
        finite = finite && Finite(LinearAcceleration) && Finite(AngularVelocity) && Finite(AngularAcceleration) &&
                 Finite(AxisY) && Finite(AxisZ);
    }
    if (Kind == 0) {
        uint8_t throttle = bytes[95];
        Nitro = (throttle & 0x80) != 0;
        throttle &= 0x7F;
        Throttle = static_cast<float>(throttle & 0x3F) / 63;
        if ((throttle & 0x40) != 0) Throttle = -Throttle;
        const uint8_t steering = bytes[96];
        Steering = static_cast<float>(steering & 0x7F) / 127 * HalfPi;
        if ((steering & 0x80) != 0) Steering = -Steering;
    }
    // A number that is not finite would spread through the receiver's
    // physics: such a sync carries no usable state.
    return finite;
}

TVec3 TPhysicSyncMsg::AxisX() const
{
    TVec3 x;
    Vec3Cross(AxisY, AxisZ, x);
    return x;
}

// --- TGameControlMsg ---

void TGameControlMsg::Serialize()
{
    TNetMessage::Serialize();
    Raw.push_back(Code);
    Append(Raw, PayloadBytes.data(), PayloadBytes.size());
}

bool TGameControlMsg::Parse()
{
    if (!TNetMessage::Parse() || Raw.size() < GameControlMessageSize) return false;
    Code = Raw[5];
    std::copy(Raw.begin() + 6, Raw.begin() + GameControlMessageSize, PayloadBytes.begin());
    return true;
}

void TGameControlMsg::WriteByte(size_t offset, uint8_t value)
{
    if (offset < PayloadBytes.size()) PayloadBytes[offset] = value;
}

uint8_t TGameControlMsg::ReadByte(size_t offset) const
{
    return offset < PayloadBytes.size() ? PayloadBytes[offset] : 0;
}

void TGameControlMsg::WriteValue32(size_t offset, uint32_t value)
{
    const auto bytes = PackValue32(value);
    for (size_t i = 0; i < bytes.size(); ++i) WriteByte(offset + i, bytes[i]);
}

uint32_t TGameControlMsg::ReadValue32(size_t offset) const
{
    const uint8_t bytes[4] = {ReadByte(offset), ReadByte(offset + 1), ReadByte(offset + 2), ReadByte(offset + 3)};
    return UnpackValue32(bytes);
}

void TGameControlMsg::WriteSingle(size_t offset, float value) { WriteValue32(offset, std::bit_cast<uint32_t>(value)); }

float TGameControlMsg::ReadSingle(size_t offset) const { return std::bit_cast<float>(ReadValue32(offset)); }

void TGameControlMsg::WriteDouble(size_t offset, double value)
{
    const auto bits = std::bit_cast<uint64_t>(value);
    WriteValue32(offset, static_cast<uint32_t>(bits));
    WriteValue32(offset + 4, static_cast<uint32_t>(bits >> 32));
}

double TGameControlMsg::ReadDouble(size_t offset) const
{
    return std::bit_cast<double>(uint64_t{ReadValue32(offset)} | uint64_t{ReadValue32(offset + 4)} << 32);
}

void TGameControlMsg::WriteVector(size_t offset, const TVec3& v)
{
    for (int i = 0; i < 3; ++i) WriteSingle(offset + 4 * static_cast<size_t>(i), v[i]);
}

TVec3 TGameControlMsg::ReadVector(size_t offset) const
{
    return {ReadSingle(offset), ReadSingle(offset + 4), ReadSingle(offset + 8)};
}

void TGameControlMsg::WriteShortString(size_t offset, size_t n, std::string_view text)
{
    const size_t length = std::min(text.size(), n);
    WriteByte(offset, static_cast<uint8_t>(length));
    for (size_t i = 0; i < n; ++i) WriteByte(offset + 1 + i, i < length ? static_cast<uint8_t>(text[i]) : 0);
}

std::string TGameControlMsg::ReadShortString(size_t offset, size_t n) const
{
    if (offset >= PayloadBytes.size()) return {};
    // The length byte comes from the wire: never past n nor the payload.
    const size_t length = std::min({size_t{ReadByte(offset)}, n, PayloadBytes.size() - offset - 1});
    std::string text(length, '\0');
    for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>(PayloadBytes[offset + 1 + i]);
    return text;
}
