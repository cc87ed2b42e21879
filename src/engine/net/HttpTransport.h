// What the two transports of Http (libcurl on the desktop, the browser's fetch in the
// web build) share with engine/net/HttpCall.cpp, which holds the part that is the same
// for both: the call handle, the address check, the refusal of Send and Poll.
// Only the .cpp files of engine/net and platform/web include this.
#pragma once
#include <atomic>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/Http.h"

namespace snip::detail {

struct HttpCallState {
    HttpRequest request;
    HttpResponse response;  // written by the transport before it hands the state back
    Http::Callback onDone;
    std::atomic<bool> cancelled{false};  // set on the main thread; a transport's worker reads it
    bool done = false;                   // main thread only
};

/// Whether `s` starts with the lower-case `prefix`, in any case ("HTTPS://" as "https://").
inline bool StartsWithNoCase(const std::string& s, const char* prefix) {
    for (size_t i = 0; prefix[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

/// Starts a request Send has accepted (a fetchable address, GET or POST).
void StartTransfer(std::shared_ptr<HttpCallState> s);
/// Hands a request back, finished or refused, for the next Poll to take up.
void QueueFinished(std::shared_ptr<HttpCallState> s);
/// The requests handed back since the last call, in the order they finished.
std::vector<std::shared_ptr<HttpCallState>> TakeFinished();

}  // namespace snip::detail
