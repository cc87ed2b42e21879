// Cost of drawing one rope: the smoothing of a 26-link rope (the longest one the
// builder makes) into its 140 line vertices, alone and as the line's whole
// per-frame update (reading the link positions, smoothing, handing the vertices over).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/LineRenderer.h"
#include "rope/UseLineRenderer.h"

namespace snip {
namespace {

constexpr int kLinks = 26;

// Link centres along a sagging curve, 0.4 apart.
Vec3 LinkAt(int k) {
    float x = 0.4f * static_cast<float>(k);
    return {x, -0.6f * std::sin(x / 10.4f * kPi), 0};
}

void BM_SmoothRope26(benchmark::State& state) {
    std::vector<Vec3> points, out;
    for (int k = 0; k < kLinks; ++k) points.push_back(LinkAt(k));
    for (auto _ : state) {
        UseLineRenderer::SmoothPoints(points, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["vertices"] = static_cast<double>(out.size());
}
BENCHMARK(BM_SmoothRope26)->Unit(benchmark::kMicrosecond);

void BM_LineUpdate26(benchmark::State& state) {
    Scene scene;
    Scene::SetActive(&scene);
    GameObject* holder = scene.CreateObject("rope");
    for (int k = 0; k < kLinks; ++k)
        scene.CreateObject("chain " + std::to_string(k + 1), holder->transform())->transform()->SetPosition(LinkAt(k));
    auto* line = holder->AddComponent<UseLineRenderer>();
    line->width = 0.06f;
    line->Start();
    for (auto _ : state) {
        line->Update();
        benchmark::DoNotOptimize(line->lineRend->positions().data());
    }
    state.counters["vertices"] = line->lineRend->positionCount();
    scene.Clear();
}
BENCHMARK(BM_LineUpdate26)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace snip

BENCHMARK_MAIN();
