// The wire cost of network play: a kind-0 physics sync (97 bytes, the one
// message every boat sends every update) serialised and parsed field by
// field against a plain copy of its bytes, and the synchroniser's update of
// 16 remote objects, the most a race has.
#include "flow/NetMessage.h"
#include "flow/NetSynchronizer.h"
#include "world/GameObject.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace {

TPhysicSyncMsg SampleSync(uint8_t netId, float stamp)
{
    TPhysicSyncMsg sync(0);
    sync.NetId = netId;
    sync.TimeStamp = stamp;
    sync.Position = {12.5f + netId, 0.3f, -40.25f};
    sync.Velocity = {3.5f, 0.01f, -7.75f};
    sync.LinearAcceleration = {0.1f, -9.81f, 0.2f};
    sync.AngularVelocity = {0.01f, 0.4f, 0.02f};
    sync.AngularAcceleration = {0.001f, 0.05f, 0.002f};
    sync.AxisY = {0, 1, 0};
    sync.AxisZ = {0, 0, 1};
    sync.Throttle = 0.75f;
    sync.Steering = -0.3f;
    sync.Nitro = true;
    return sync;
}

void BM_SyncSerialize(benchmark::State& state)
{
    TPhysicSyncMsg sync = SampleSync(3, 10);
    for (auto _ : state) {
        sync.Serialize();
        benchmark::DoNotOptimize(sync.Raw.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 97);
}
BENCHMARK(BM_SyncSerialize);

void BM_SyncParse(benchmark::State& state)
{
    TPhysicSyncMsg sent = SampleSync(3, 10);
    sent.Serialize();
    TPhysicSyncMsg received(0);
    received.Raw = sent.Raw;
    for (auto _ : state) {
        const bool parsed = received.Parse();
        benchmark::DoNotOptimize(parsed);
        benchmark::DoNotOptimize(received.Position);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 97);
}
BENCHMARK(BM_SyncParse);

// The received datagram as the service sees it: a new message object each time.
void BM_SyncFromDatagram(benchmark::State& state)
{
    TPhysicSyncMsg sent = SampleSync(3, 10);
    sent.Serialize();
    for (auto _ : state) {
        std::unique_ptr<TNetMessage> message = TNetMessage::FromDatagram(sent.Raw.data(), sent.Raw.size());
        benchmark::DoNotOptimize(message.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 97);
}
BENCHMARK(BM_SyncFromDatagram);

// The floor: the same 97 bytes copied as they are.
void BM_SyncCopy97Bytes(benchmark::State& state)
{
    TPhysicSyncMsg sent = SampleSync(3, 10);
    sent.Serialize();
    std::array<uint8_t, 97> out{};
    for (auto _ : state) {
        std::memcpy(out.data(), sent.Raw.data(), out.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 97);
}
BENCHMARK(BM_SyncCopy97Bytes);

// 16 remote boats, each with a recent message: one update extrapolates all.
void BM_SynchronizerUpdate16(benchmark::State& state)
{
    std::vector<std::unique_ptr<TGameObject>> nodes;
    TNetSynchronizer synchronizer;
    synchronizer.NetClock = 10.05;
    for (uint8_t id = 1; id <= 16; ++id) {
        nodes.push_back(std::make_unique<TGameObject>(nullptr, "remote"));
        synchronizer.Register(id, nodes.back().get());
        synchronizer.ApplyMessage(SampleSync(id, 10));
    }
    for (auto _ : state) {
        synchronizer.Update(0.025f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 16);
    synchronizer.Clear();
}
BENCHMARK(BM_SynchronizerUpdate16);

}  // namespace
