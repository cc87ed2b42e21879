// `ConnectServer`: fetches the two remote configuration documents when it starts,
// "config.txt" (advertising unit identifiers, stored through the CUtils setters) and
// "promote.txt" (the cross-promotion list, handed to PromoteController). Both run at
// once in the background and the game never waits for them; a failure is logged and
// changes nothing, an empty document is ignored. The downloads belong to this object:
// destroyed before they finish, their results are dropped. With no server address in
// the settings the game is offline and both downloads fail at once.
#pragma once
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"

namespace snip {

class ConnectServer : public Behaviour {
    SNIP_COMPONENT(ConnectServer)
public:
    using OnGetDataSuccess = std::function<void(const std::string& data)>;

    /// Base address of the configuration server, ending with "/": the setting
    /// /online/rootUrl (empty: offline).
    std::string rootUrl;
    /// Folder of the configuration version on the server; when the scene data leaves
    /// it empty, the setting /online/versionAPI.
    std::string versionAPI;

    /// The log line of a failed download is this followed by the error text.
    static constexpr const char* kErrorPrefix = "Error: GetDataFromServer - ";
    /// The largest document accepted, bytes.
    static constexpr std::size_t kMaxDocumentBytes = 1 << 20;

    void Awake() override;
    /// Starts both downloads.
    void Start() override;

    /// Fetches `url`, waiting frame by frame; on success with a non-empty body calls
    /// `onGetDataSuccess` with it, on failure logs kErrorPrefix + the error text.
    Routine GetDataFromServer(std::string url, OnGetDataSuccess onGetDataSuccess);
    /// Applies "config.txt": the four identifiers, trimmed; the two banner ones each a
    /// coin toss between the server's value and the build's.
    void ApplyAdmob(const std::string& data);
    /// Hands "promote.txt" unchanged to PromoteController::instance.
    void ApplyPromotion(const std::string& data);
};

}  // namespace snip
