/*
 * Routes the static calls to one KeyValueStore, built on first use; store() falls back to an
 * in-memory one whenever none is open, so a read or write before Open or after Close still works.
 */
#include "engine/storage/PlayerPrefs.h"

#include "engine/core/Log.h"

namespace snip {

namespace {

KeyValueStore& Instance() {
    static KeyValueStore store;
    return store;
}

}  // namespace

StoreOpenResult PlayerPrefs::Open(const std::string& folder) { return Instance().Open(folder); }

void PlayerPrefs::OpenInMemory() { Instance().OpenInMemory(); }

void PlayerPrefs::Close() { Instance().Close(); }

KeyValueStore& PlayerPrefs::store() {
    KeyValueStore& s = Instance();
    if (!s.isOpen()) {
        Log::Info("PlayerPrefs: no saved-data folder is open; values are kept in memory only");
        s.OpenInMemory();
    }
    return s;
}

}  // namespace snip
