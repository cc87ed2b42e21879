// Cost of the scrambled preference store: the first read of a key (key derivation),
// a read with the cipher cached, a write, the first write after a save, and a screen's
// worth of 100 keys read cold.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/storage/PlayerPrefs.h"
#include "framework/CPlayerPrefs.h"
#include "framework/Helper.h"

namespace {

using namespace snip;

// A store on disk in a fresh folder for the whole run.
struct DiskStore {
    DiskStore() {
        char tmpl[] = "/tmp/snip-bench-prefs-XXXXXX";
        dir = mkdtemp(tmpl);
        PlayerPrefs::Open(dir);
        CPlayerPrefs::Configure(PrefsSettings{});
        for (int i = 0; i < 100; ++i) CPlayerPrefs::SetInt("Level_" + std::to_string(i), i % 4);
        PlayerPrefs::Save();
    }
    ~DiskStore() {
        PlayerPrefs::Close();
        std::filesystem::remove_all(dir);
    }
    std::string dir;
};

DiskStore& Store() {
    static DiskStore store;
    return store;
}

void BM_FirstReadOfAKey(benchmark::State& state) {
    Store();
    for (auto _ : state) {
        state.PauseTiming();
        Helper::ClearCiphers();
        state.ResumeTiming();
        benchmark::DoNotOptimize(CPlayerPrefs::GetInt("Level_7", 0));
    }
}
BENCHMARK(BM_FirstReadOfAKey)->Unit(benchmark::kMicrosecond);

void BM_CachedRead(benchmark::State& state) {
    Store();
    CPlayerPrefs::GetInt("Level_7", 0);
    for (auto _ : state) benchmark::DoNotOptimize(CPlayerPrefs::GetInt("Level_7", 0));
}
BENCHMARK(BM_CachedRead)->Unit(benchmark::kMicrosecond);

// Alternating values, so every write reaches the file (a commit into the log, no fsync).
void BM_WriteChangedValue(benchmark::State& state) {
    Store();
    int v = 0;
    for (auto _ : state) CPlayerPrefs::SetInt("Level_7", (v++ & 1) + 1);
}
BENCHMARK(BM_WriteChangedValue)->Unit(benchmark::kMicrosecond);

// The same value each time: enciphered and compared, nothing written.
void BM_WriteUnchangedValue(benchmark::State& state) {
    Store();
    CPlayerPrefs::SetInt("Level_7", 3);
    for (auto _ : state) CPlayerPrefs::SetInt("Level_7", 3);
}
BENCHMARK(BM_WriteUnchangedValue)->Unit(benchmark::kMicrosecond);

void BM_Save(benchmark::State& state) {
    Store();
    int v = 0;
    for (auto _ : state) {
        CPlayerPrefs::SetInt("Level_7", (v++ & 1) + 1);
        PlayerPrefs::Save();
    }
}
BENCHMARK(BM_Save)->Unit(benchmark::kMicrosecond);

// The first write after a save on the store's thread, as a scene's first tap after its
// start: a plain append to the log when the store's thread started the log over itself,
// else the commit that starts it over and syncs its header.
void BM_FirstWriteAfterSaveSoon(benchmark::State& state) {
    Store();
    int v = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PlayerPrefs::SetInt("plain", (v++ & 1) + 1);
        PlayerPrefs::SaveSoon();
        PlayerPrefs::store().WaitForSave();
        state.ResumeTiming();
        PlayerPrefs::SetInt("plain", (v++ & 1) + 1);
    }
}
BENCHMARK(BM_FirstWriteAfterSaveSoon)->Unit(benchmark::kMicrosecond);

// The same right after a blocking Save.
void BM_FirstWriteAfterSave(benchmark::State& state) {
    Store();
    int v = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PlayerPrefs::SetInt("plain", (v++ & 1) + 1);
        PlayerPrefs::Save();
        state.ResumeTiming();
        PlayerPrefs::SetInt("plain", (v++ & 1) + 1);
    }
}
BENCHMARK(BM_FirstWriteAfterSave)->Unit(benchmark::kMicrosecond);

void BM_HundredKeysCold(benchmark::State& state) {
    Store();
    for (auto _ : state) {
        state.PauseTiming();
        Helper::ClearCiphers();
        state.ResumeTiming();
        int sum = 0;
        for (int i = 0; i < 100; ++i) sum += CPlayerPrefs::GetInt("Level_" + std::to_string(i), 0);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_HundredKeysCold)->Unit(benchmark::kMillisecond);

void BM_HundredKeysWarm(benchmark::State& state) {
    Store();
    for (int i = 0; i < 100; ++i) CPlayerPrefs::GetInt("Level_" + std::to_string(i), 0);
    for (auto _ : state) {
        int sum = 0;
        for (int i = 0; i < 100; ++i) sum += CPlayerPrefs::GetInt("Level_" + std::to_string(i), 0);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_HundredKeysWarm)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
