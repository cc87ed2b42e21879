/*
 * Keeps the one audio backend in a function-local static that starts out headless, so backend()
 * works before any is installed.
 */
#include "engine/audio/AudioBackend.h"

#include "engine/audio/HeadlessAudioBackend.h"

namespace snip {
namespace {
std::unique_ptr<AudioBackend>& Slot() {
    static std::unique_ptr<AudioBackend> backend = std::make_unique<HeadlessAudioBackend>();
    return backend;
}
}  // namespace

AudioBackend& Audio::backend() { return *Slot(); }

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
    // The old backend is destroyed here, ending references taken from backend().
    Slot() = backend ? std::move(backend) : std::make_unique<HeadlessAudioBackend>();
}

}  // namespace snip
