/*
 * Turns a JSON promotion list into Promote records and keeps their pictures in a folder on disk. A
 * list arrives through ApplyPromotion or, at creation, from the preference store; both ways parse
 * it and then call CachePictures, which removes unwanted files and starts the downloads. Each
 * answer goes to KeepPicture, which checks the data and writes the file. GetPromote offers only
 * promotions whose picture is on disk, so a new one appears only after its download. Static
 * callers reach the live object through `instance`.
 */
#include "promo/PromoteController.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>

#include "engine/app/Paths.h"
#include "engine/core/Log.h"
#include "engine/crypto/Md5.h"
#include "engine/crypto/Sha256.h"
#include "engine/data/Json.h"
#include "framework/CPlayerPrefs.h"
#include "framework/Settings.h"

namespace snip {

namespace fs = std::filesystem;

namespace {
std::string Lower(std::string s) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char may hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Members are matched by name in any letter case; a missing or mistyped one is zero.
const nlohmann::json* Find(const nlohmann::json& record, const char* name) {
    // The first match wins. The JSON library sorts keys by default, so of "Type" and "type" in one
    // record the capitalised one is used.
    for (auto it = record.begin(); it != record.end(); ++it)
        if (Lower(it.key()) == Lower(name)) return &it.value();
    return nullptr;
}
std::string Text(const nlohmann::json& record, const char* name) {
    const nlohmann::json* v = Find(record, name);
    return v && v->is_string() ? v->get<std::string>() : "";
}
int Integer(const nlohmann::json& record, const char* name) {
    const nlohmann::json* v = Find(record, name);
    if (!v || !v->is_number()) return 0;
    double d = v->get<double>();
    // The range is checked first because converting a double that does not fit an int is
    // undefined. So 2.9 becomes 2 and 3000000000 becomes 0.
    return d >= -2147483648.0 && d <= 2147483647.0 ? static_cast<int>(d) : 0;
}

// The cache file's name comes from a digest of the address, never from the address.
std::string CacheStem(const std::string& url) {
    // The stem depends on the address alone, so the methods that look up, clear and write pictures
    // agree on a file without keeping an index. A change here makes CachePictures delete every
    // picture kept so far.
    auto d = Sha256::Of(AsBytes(url));
    return Md5::Hex(d);
}

// Pictures are kept only as PNG or JPEG, told by their first bytes.
const char* PictureKind(const std::string& bytes) {
    // The type is read from the data, whatever ending the address has. Neither signature contains
    // a zero byte, so the literals are compared in full.
    if (bytes.starts_with("\x89PNG\r\n\x1a\n")) return ".png";
    if (bytes.starts_with("\xFF\xD8\xFF")) return ".jpg";
    return nullptr;
}

std::uintmax_t FolderBytes(const std::string& folder) {
    std::uintmax_t total = 0;
    std::error_code ec;
    // With the error code a folder that cannot be opened yields no entries, and the total is 0
    // instead of an exception.
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file(ec)) total += e.file_size(ec);
    return total;
}
}  // namespace

std::vector<Promote> PromoteController::Parse(const std::string& data) {
    // The last argument turns parse exceptions off; a failure comes back as a discarded value and
    // gets its own message below.
    nlohmann::json j = nlohmann::json::parse(data, nullptr, false);
    if (j.is_discarded()) throw std::runtime_error("PromoteController: the promotion list is not valid JSON");
    if (!j.is_object()) throw std::runtime_error("PromoteController: the promotion list is not a JSON object");
    const nlohmann::json* list = Find(j, "promotes");
    // A missing or null list means no promotions, while any other type that is not an array is an
    // error. Inside the array, entries that are not objects are passed over and the rest still
    // count.
    if (!list || list->is_null()) return {};
    if (!list->is_array()) throw std::runtime_error("PromoteController: \"promotes\" is not an array");
    std::vector<Promote> out;
    for (const nlohmann::json& r : *list) {
        if (!r.is_object()) continue;
        Promote p;
        p.type = static_cast<PromoteType>(Integer(r, "type"));
        p.package = Text(r, "package");
        p.featureUrl = Text(r, "featureUrl");
        p.featureWidth = Integer(r, "featureWidth");
        p.featureHeight = Integer(r, "featureHeight");
        p.message = Text(r, "message");
        p.rewardType = Integer(r, "rewardType");
        p.rewardValue = Integer(r, "rewardValue");
        out.push_back(std::move(p));
    }
    return out;
}

std::string PromoteController::CacheFolder() {
    // An empty result means that there is no cache, and callers test for it before they build a
    // path.
    return Paths::saveDir.empty() ? "" : Paths::saveDir + "/promo_cache";
}

std::string PromoteController::CachedPicture(const Promote& p) {
    std::string folder = CacheFolder();
    if (folder.empty() || p.featureUrl.empty()) return "";
    std::error_code ec;
    // The picture's type is not recorded anywhere, so both endings are tried.
    for (const char* ext : {".png", ".jpg"}) {
        std::string path = folder + "/" + CacheStem(p.featureUrl) + ext;
        if (fs::is_regular_file(path, ec)) return path;
    }
    return "";
}

std::string PromoteController::StorePage(const Promote& p) {
    std::string url = Settings::GetString("/promo/storeUrl");
    const std::string mark = "{package}";
    // The search goes on behind the inserted text, so a package name that itself contains the mark
    // is not replaced again and the loop ends. With the package "a.b", "app/{package}" becomes
    // "app/a.b".
    for (size_t at = url.find(mark); at != std::string::npos; at = url.find(mark, at + p.package.size()))
        url.replace(at, mark.size(), p.package);
    return url;
}

// The result points into `promotes` and is valid only until that list is replaced. The first match
// in list order wins, and each call looks at the disk for the picture.
const Promote* PromoteController::GetPromote(PromoteType type) {
    PromoteController* c = instance.get();
    if (!c) return nullptr;
    for (const Promote& p : c->promotes)
        if (p.type == type && !CachedPicture(p).empty()) return &p;
    return nullptr;
}

void PromoteController::ApplyPromotion(const std::string& data) {
    // If Parse throws, the earlier list stays in memory and its pictures are left alone. Awake
    // later meets the same stored text, logs it and goes on without it.
    CPlayerPrefs::SetString(kPromotesKey, data);
    promotes = Parse(data);  // a broken list throws here, after it has been stored
    CachePictures();
}

int PromoteController::downloadsInFlight() const {
    // Finished downloads stay in the map until the next CachePictures, so the map's size would
    // count too many.
    return static_cast<int>(std::count_if(downloads_.begin(), downloads_.end(), [](const auto& d) {
        return d.second.valid() && !d.second.done();
    }));
}

void PromoteController::CachePictures() {
    std::string folder = CacheFolder();
    if (folder.empty()) return;
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Pictures of promotions no longer listed go, so the cache never grows past the list.
    std::set<std::string> wanted;
    for (const Promote& p : promotes)
        if (!p.featureUrl.empty()) wanted.insert(CacheStem(p.featureUrl));
    // Paths are gathered first and removed afterwards, so the folder does not change while it is
    // being read.
    std::vector<fs::path> stale;
    // Only the last extension is cut off: a leftover "x.png.part" has the stem "x.png", which is
    // never wanted, so it is removed too.
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (!wanted.count(e.path().stem().string())) stale.push_back(e.path());
    for (const fs::path& f : stale) fs::remove(f, ec);
    // Downloads for pictures an earlier list wanted and this one does not are abandoned;
    // one still wanted goes on.
    std::erase_if(downloads_, [&](const auto& d) { return d.second.done() || !wanted.count(CacheStem(d.first)); });
    for (const Promote& p : promotes) {
        // Finished downloads have just been erased, so a picture whose fetch failed is asked for
        // again here. Two promotions with the same address share one download.
        if (p.featureUrl.empty() || !CachedPicture(p).empty() || downloads_.count(p.featureUrl)) continue;
        if (!Http::IsFetchable(p.featureUrl)) {
            Log::Warning("PromoteController: not a web address, picture skipped: \"" + p.featureUrl + "\"");
            continue;
        }
        HttpRequest req;
        req.url = p.featureUrl;
        req.maxBodyBytes = kMaxPictureBytes;
        // The callback gets its own copy, since `promotes` may have been replaced by the time the
        // answer arrives.
        std::string url = p.featureUrl;
        // The calls are this object's: destroyed, it abandons them and no callback runs.
        downloads_.emplace(url, Http::Send(std::move(req), [this, url](const HttpResponse& r) { KeepPicture(url, r); }));
    }
}

void PromoteController::KeepPicture(const std::string& url, const HttpResponse& r) {
    if (!r.ok) {
        Log::Warning("PromoteController: picture not fetched (" + r.error + "): " + url);
        return;
    }
    const char* ext = PictureKind(r.body);
    if (!ext) {
        Log::Warning("PromoteController: picture is neither PNG nor JPEG: " + url);
        return;
    }
    std::string folder = CacheFolder();
    if (folder.empty()) return;
    // The new picture is included in the sum, so one that exactly reaches the limit is still kept.
    // Nothing is evicted to make room; only CachePictures clears out old files.
    if (FolderBytes(folder) + r.body.size() > kMaxCacheBytes) {
        Log::Warning("PromoteController: the picture cache is full; not kept: " + url);
        return;
    }
    // Written beside and renamed, so a half-written file is never taken for a picture.
    std::string path = folder + "/" + CacheStem(url) + ext;
    std::string part = path + ".part";
    {
        // The enclosing block closes the stream before the rename below, which can fail on Windows
        // while the file is open.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(r.body.data(), static_cast<std::streamsize>(r.body.size()));
        if (!out) {
            Log::Warning("PromoteController: could not write the picture cache: " + part);
            out.close();
            std::error_code ec;
            fs::remove(part, ec);  // a full disk leaves no half-written file behind
            return;
        }
    }
    std::error_code ec;
    fs::rename(part, path, ec);
    if (ec) {
        Log::Warning("PromoteController: could not keep the picture: " + ec.message());
        fs::remove(part, ec);
    }
}

// Unlike ApplyPromotion, this catches a broken list, so stored text cannot stop the object from
// being created. It then returns before CachePictures, which would treat every cached picture as
// unwanted.
void PromoteController::Awake() {
    instance = this;
    std::string stored = CPlayerPrefs::GetString(kPromotesKey, "");
    if (stored.empty()) return;
    try {
        promotes = Parse(stored);
    } catch (const std::exception& e) {
        Log::Warning(std::string(e.what()) + " (the stored list is ignored)");
        return;
    }
    CachePictures();
}

void PromoteController::OnDestroy() {
    // A newer object may already have registered itself, and its entry must not be cleared.
    if (instance == this) instance = nullptr;
    downloads_.clear();
}

}  // namespace snip
