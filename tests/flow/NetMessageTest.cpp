// The datagrams of network play: each class's layout round trip and length,
// the control bytes' encoding, the header's session id, ShortStrings, and
// the datagrams that carry no message (short, cut, unknown, non-finite).
#include "flow/NetMessage.h"

#include "core/Console.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <set>

namespace {

class TLines final : public IConsoleOutListener {
public:
    void OutputLine(const std::string& text) override { Lines.push_back(text); }
    std::vector<std::string> Lines;
};

std::vector<uint8_t> Bytes(TNetMessage& message)
{
    message.Serialize();
    return message.Raw;
}

std::unique_ptr<TNetMessage> Read(const std::vector<uint8_t>& bytes)
{
    return TNetMessage::FromDatagram(bytes.data(), bytes.size());
}

TPhysicSyncMsg FullSync(uint8_t kind)
{
    TPhysicSyncMsg sync(kind);
    sync.NetId = 7;
    sync.TimeStamp = 12.5f;
    sync.Position = {1, -2, 3.25f};
    sync.Velocity = {4, 5, -6};
    sync.LinearAcceleration = {0.5f, 0.25f, -9.75f};
    sync.AngularVelocity = {0.1f, 0.2f, 0.3f};
    sync.AngularAcceleration = {-1, -2, -3};
    sync.AxisY = {0, 1, 0};
    sync.AxisZ = {0, 0, 1};
    sync.Throttle = -1;
    sync.Steering = 0.5f;
    sync.Nitro = true;
    return sync;
}

void ExpectVec(const TVec3& actual, const TVec3& expected, const char* what)
{
    EXPECT_EQ(actual.x, expected.x) << what;
    EXPECT_EQ(actual.y, expected.y) << what;
    EXPECT_EQ(actual.z, expected.z) << what;
}

// Every valid datagram of the tests: one of each class and sync kind.
std::vector<std::vector<uint8_t>> ValidDatagrams()
{
    std::vector<std::vector<uint8_t>> all;
    TTextMsg text;
    text.Text = "hello";
    all.push_back(Bytes(text));
    for (uint8_t kind = 0; kind < 3; ++kind) {
        TPhysicSyncMsg sync = FullSync(kind);
        all.push_back(Bytes(sync));
    }
    TGameControlMsg control(gcSessionAd);
    control.WriteShortString(0, 16, "Host");
    all.push_back(Bytes(control));
    return all;
}

}  // namespace

TEST(TNetMessage, PackingIsLittleEndianByteByByte)
{
    EXPECT_EQ(PackValue32(uint32_t{0x01020304}), (std::array<uint8_t, 4>{4, 3, 2, 1}));
    EXPECT_EQ(PackValue32(1.0f), (std::array<uint8_t, 4>{0x00, 0x00, 0x80, 0x3F}));
    const uint8_t minusTwo[] = {0x00, 0x00, 0x00, 0xC0};
    EXPECT_EQ(UnpackSingle(minusTwo), -2.0f);
    const auto vector = PackVector({1, -2, 0.5f});
    EXPECT_EQ(std::vector<uint8_t>(vector.begin(), vector.end()),
              (std::vector<uint8_t>{0, 0, 0x80, 0x3F, 0, 0, 0, 0xC0, 0, 0, 0, 0x3F}));
    ExpectVec(UnpackVector(vector.data()), {1, -2, 0.5f}, "vector");
}

TEST(TNetMessage, HexAndRandomIds)
{
    EXPECT_EQ(BytesToHex(std::string("\x00\x1f\xab\xff", 4)), "001FABFF");
    EXPECT_EQ(BytesToHex(""), "");
    // Every byte value turns up: the ids use the whole byte range.
    std::set<uint8_t> seen;
    for (int i = 0; i < 4000; ++i) {
        const std::string id = NewRandomId();
        ASSERT_EQ(id.size(), 4u);
        for (const char c : id) seen.insert(static_cast<uint8_t>(c));
    }
    EXPECT_EQ(seen.size(), 256u);
}

TEST(TNetMessage, EachClassRoundTripsWithItsLength)
{
    TTextMsg text;
    text.SessionId = "AB\x00\xff";
    text.SessionId.resize(4);
    text.Text = "ahoy";
    const auto textBytes = Bytes(text);
    ASSERT_EQ(textBytes.size(), 9u);
    auto readText = Read(textBytes);
    ASSERT_NE(readText, nullptr);
    EXPECT_TRUE(readText->FromWire);
    EXPECT_TRUE(readText->AutoFree);
    EXPECT_EQ(readText->SessionId, text.SessionId);
    EXPECT_EQ(dynamic_cast<TTextMsg&>(*readText).Text, "ahoy");

    const std::pair<int, size_t> kinds[] = {{0, 97}, {1, 95}, {2, 35}};
    for (const auto& [kind, length] : kinds) {
        TPhysicSyncMsg sync = FullSync(static_cast<uint8_t>(kind));
        const auto bytes = Bytes(sync);
        ASSERT_EQ(bytes.size(), length) << "kind " << kind;
        EXPECT_EQ(bytes[0], nmPhysicSync);
        EXPECT_EQ(bytes[5], kind);
        EXPECT_EQ(bytes[6], 7);
        auto read = Read(bytes);
        ASSERT_NE(read, nullptr) << "kind " << kind;
        const auto& back = dynamic_cast<TPhysicSyncMsg&>(*read);
        EXPECT_EQ(back.Kind, kind);
        EXPECT_EQ(back.NetId, 7);
        EXPECT_EQ(back.TimeStamp, 12.5f);
        ExpectVec(back.Position, sync.Position, "position");
        ExpectVec(back.Velocity, sync.Velocity, "velocity");
        if (kind != 2) {
            ExpectVec(back.LinearAcceleration, sync.LinearAcceleration, "linear acceleration");
            ExpectVec(back.AngularVelocity, sync.AngularVelocity, "angular velocity");
            ExpectVec(back.AngularAcceleration, sync.AngularAcceleration, "angular acceleration");
            ExpectVec(back.AxisY, sync.AxisY, "Y");
            ExpectVec(back.AxisZ, sync.AxisZ, "Z");
            ExpectVec(back.AxisX(), {1, 0, 0}, "X = Y x Z");
        }
        if (kind == 0) {
            EXPECT_EQ(back.Throttle, -1.0f);
            EXPECT_NEAR(back.Steering, 0.5f, 0.5f * std::numbers::pi / 2 / 127);
            EXPECT_TRUE(back.Nitro);
        } else {
            EXPECT_FALSE(back.Nitro) << "no control bytes in kind " << kind;
        }
    }

    TGameControlMsg control(gcPlayerAddConfirm);
    control.WriteByte(0, 9);
    control.WriteSingle(4, 1.5f);
    control.WriteValue32(16, 0xDEADBEEF);
    control.WriteDouble(20, 1234.0625);
    control.WriteVector(40, {1, 2, 3});
    const auto controlBytes = Bytes(control);
    ASSERT_EQ(controlBytes.size(), 70u);
    EXPECT_EQ(controlBytes[5], gcPlayerAddConfirm);
    EXPECT_EQ(controlBytes[6], 9) << "payload offset 0 is byte 6";
    EXPECT_EQ(controlBytes[22], 0xEF) << "offset 16, low byte first";
    auto readControl = Read(controlBytes);
    ASSERT_NE(readControl, nullptr);
    const auto& back = dynamic_cast<TGameControlMsg&>(*readControl);
    EXPECT_EQ(back.Code, gcPlayerAddConfirm);
    EXPECT_EQ(back.ReadByte(0), 9);
    EXPECT_EQ(back.ReadSingle(4), 1.5f);
    EXPECT_EQ(back.ReadValue32(16), 0xDEADBEEFu);
    EXPECT_EQ(back.ReadDouble(20), 1234.0625);
    ExpectVec(back.ReadVector(40), {1, 2, 3}, "payload vector");
    EXPECT_EQ(back.Payload(), control.Payload());
}

TEST(TNetMessage, ThrottleAndSteeringBytes)
{
    constexpr float Pi = std::numbers::pi_v<float>;
    struct TCase {
        float Throttle;
        bool Nitro;
        float Steering;
        uint8_t ThrottleByte, SteeringByte;
    };
    const TCase cases[] = {
        {-1, true, 0, 0xFF, 0},              // every throttle bit
        {0.5f, false, 0, 32, 0},             // 31.5 rounds to 32
        {0, false, Pi, 0, 127},              // beyond pi/2: capped
        {0, false, -2 * Pi, 0, 0x80 | 127},  // capped with the sign bit
        {0, false, Pi / 4, 0, 64},           // 63.5 rounds to 64
        {3, false, 0, 63, 0},                // a throttle beyond 1 never reaches the sign bit
        {0.25f, true, -Pi / 2, 0x80 | 16, 0x80 | 127},
    };
    for (const TCase& c : cases) {
        TPhysicSyncMsg sync(0);
        sync.Throttle = c.Throttle;
        sync.Nitro = c.Nitro;
        sync.Steering = c.Steering;
        const auto bytes = Bytes(sync);
        EXPECT_EQ(bytes[95], c.ThrottleByte) << c.Throttle;
        EXPECT_EQ(bytes[96], c.SteeringByte) << c.Steering;
    }
    // Decoding: bit 7 of the throttle is the nitro, then bit 6 the sign.
    TPhysicSyncMsg sync(0);
    auto bytes = Bytes(sync);
    bytes[95] = 0x80 | 0x40 | 21;
    bytes[96] = 0x80 | 127;
    auto read = Read(bytes);
    ASSERT_NE(read, nullptr);
    const auto& back = dynamic_cast<TPhysicSyncMsg&>(*read);
    EXPECT_TRUE(back.Nitro);
    EXPECT_FLOAT_EQ(back.Throttle, -21.0f / 63);
    EXPECT_FLOAT_EQ(back.Steering, -Pi / 2);
}

TEST(TNetMessage, SessionIdAndShortStrings)
{
    TGameControlMsg outside(gcSessionJoin);
    const auto header = Bytes(outside);
    EXPECT_EQ(std::string(header.begin() + 1, header.begin() + 5), "XXXX");

    TGameControlMsg status(gcPlayerStatus);
    status.WriteShortString(1, 16, "A name of twenty-two c");
    EXPECT_EQ(status.Payload()[1], 16);
    EXPECT_EQ(status.ReadShortString(1, 16), "A name of twenty");
    EXPECT_EQ(status.Payload()[18], 0) << "the bytes after the 16 characters stay";

    // A length byte from the wire beyond n, or beyond the payload, is clamped.
    auto bytes = Bytes(status);
    bytes[6 + 1] = 255;
    bytes[6 + 60] = 200;
    auto read = Read(bytes);
    ASSERT_NE(read, nullptr);
    const auto& back = dynamic_cast<TGameControlMsg&>(*read);
    EXPECT_EQ(back.ReadShortString(1, 16), "A name of twenty");
    EXPECT_EQ(back.ReadShortString(60, 16).size(), 3u);
    EXPECT_EQ(back.ReadShortString(64, 16), "");
}

TEST(TNetMessage, DatagramsWithoutAMessage)
{
    TConsole console(false);
    TLines lines;
    console.SetOutputListener(&lines);

    EXPECT_EQ(Read({}), nullptr);
    EXPECT_EQ(Read({nmText, 'X', 'X', 'X', 'X'}), nullptr) << "under 6 bytes";
    EXPECT_NE(Read({nmText, 'X', 'X', 'X', 'X', 'a'}), nullptr) << "6 bytes: a text";
    EXPECT_TRUE(lines.Lines.empty());
    EXPECT_EQ(Read({4, 'X', 'X', 'X', 'X', 0, 0, 0}), nullptr);
    ASSERT_EQ(lines.Lines.size(), 1u);
    EXPECT_EQ(lines.Lines[0], "NetPlayService: Unknown class of incoming message");
    EXPECT_EQ(Read({0, 'X', 'X', 'X', 'X', 0, 0, 0}), nullptr);

    // A datagram cut anywhere short of its class's layout carries none.
    for (const auto& whole : ValidDatagrams()) {
        const size_t minimum = whole[0] == nmText ? NetMinDatagramSize : whole.size();
        for (size_t length = 0; length < whole.size(); ++length) {
            const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(length));
            EXPECT_EQ(Read(cut) != nullptr, length >= minimum) << "class " << int{whole[0]} << " cut to " << length;
        }
        auto longer = whole;
        longer.resize(whole.size() + 40, 0xAA);
        EXPECT_NE(Read(longer), nullptr) << "trailing bytes are ignored, class " << int{whole[0]};
    }

    // An unknown sync kind has no layout.
    TPhysicSyncMsg sync = FullSync(0);
    auto bytes = Bytes(sync);
    bytes[5] = 3;
    EXPECT_EQ(Read(bytes), nullptr);
}

TEST(TNetMessage, ASyncHoldingANonFiniteNumberIsDropped)
{
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    for (uint8_t kind = 0; kind < 3; ++kind) {
        TPhysicSyncMsg sync = FullSync(kind);
        const auto whole = Bytes(sync);
        const size_t lastSingle = kind == 2 ? 35 : 95;
        for (size_t offset = 7; offset < lastSingle; offset += 4)
            for (const float value : bad) {
                auto bytes = whole;
                const auto packed = PackValue32(value);
                std::copy(packed.begin(), packed.end(), bytes.begin() + static_cast<long>(offset));
                EXPECT_EQ(Read(bytes), nullptr) << "kind " << int{kind} << " offset " << offset;
            }
    }
}

TEST(TNetMessage, CodeNames)
{
    EXPECT_EQ(GameControlCodeName(gcPlayerAdd), "gcPlayerAdd");
    EXPECT_EQ(GameControlCodeName(gcItemTakeEffect), "gcItemTakeEffect");
    EXPECT_EQ(GameControlCodeName(gcPlayerStatus), "gcPlayerStatus");
    EXPECT_EQ(GameControlCodeName(gcSessionQuit), "gcSessionQuit");
    EXPECT_EQ(GameControlCodeName(18), "");
}

TEST(TNetMessage, RandomDatagramsGiveWholeMessagesOrNone)
{
    TConsole console(false);  // the unknown classes' log lines
    std::mt19937 random(2006);
    std::uniform_int_distribution<int> byte(0, 255), length(0, 600), header(0, 3);
    int messages = 0;
    for (int i = 0; i < 20000; ++i) {
        std::vector<uint8_t> bytes(static_cast<size_t>(length(random)));
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(byte(random));
        // Half of them with a valid class and, for syncs, a valid kind.
        if (i % 2 == 0 && bytes.size() > 5) {
            bytes[0] = static_cast<uint8_t>(1 + header(random) % 3);
            if (bytes[0] == nmPhysicSync) bytes[5] = static_cast<uint8_t>(header(random) % 3);
        }
        const auto message = Read(bytes);
        if (message == nullptr) continue;
        ++messages;
        size_t layout = bytes.size();
        if (message->Class == nmPhysicSync) layout = PhysicSyncMessageSize(bytes[5]);
        if (message->Class == nmGameControl) layout = GameControlMessageSize;
        ASSERT_LE(layout, bytes.size());
        message->Serialize();
        ASSERT_EQ(message->Raw, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(layout)))
            << "datagram " << i;
    }
    EXPECT_GT(messages, 1000) << "the valid headers gave messages";
}
