/*
 * Gives each Object an increasing id and a shared life record that destruction clears.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace snip {
namespace {
std::atomic<uint64_t> gNextId{1};
}

Object::Object() : life_(std::make_shared<ObjectLife>()), id_(gNextId++) { life_->ptr = this; }
Object::~Object() { life_->ptr = nullptr; }

}  // namespace snip
