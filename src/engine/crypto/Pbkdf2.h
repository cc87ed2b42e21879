// PBKDF2 key derivation (RFC 2898) with HMAC-SHA1: turns a password into cipher
// key and initialisation vector bytes. Deliberately slow; callers cache the result.
#pragma once
#include "engine/crypto/CryptoTypes.h"

namespace snip {

/// `length` bytes derived from `password` and `salt` with `iterations` rounds of HMAC-SHA1.
Bytes Pbkdf2HmacSha1(ByteView password, ByteView salt, int iterations, std::size_t length);

/// Frees what the crypto library keeps for the calling thread (its error queue); a
/// worker thread that derived keys calls it before it ends.
void ReleaseCryptoThreadState();

}  // namespace snip
