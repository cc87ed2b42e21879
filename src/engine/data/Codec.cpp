/*
 * Holds the non-template part of reading and writing field values. While a tree is read, DeferRef
 * queues references and DefineId collects ids; ResolveRefs has to run after both, as a reference
 * may name an object defined later. The queued callbacks write into their fields, so those fields
 * must not move before then. A WriteContext goes the other way, from object pointers to ids.
 */
#include "engine/data/Codec.h"

// The one copy of the JSON value's members (see Json.h).
template class nlohmann::basic_json<>;

namespace snip {

std::string DescribeJson(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return j.get<bool>() ? "true" : "false";
        case Json::value_t::string: {
            std::string s = j.dump();
            // The dumped text includes its quotes, so a cut string needs a closing one added: 37
            // characters plus four make 41.
            return s.size() > 40 ? s.substr(0, 37) + "...\"" : s;
        }
        case Json::value_t::array: return "an array of " + std::to_string(j.size());
        case Json::value_t::object: return "an object";
        default: return j.dump();
    }
}

// The string "5" and the integer 5 give the same key, so they count as the same id.
std::string IdKey(const Json& id) { return id.is_string() ? id.get<std::string>() : id.dump(); }

std::string ReadContext::path() const {
    std::string p;
    for (auto& part : path_) p += "/" + part;
    return p;
}

void ReadContext::Fail(const std::string& expected, const Json& got) const {
    throw LoadError(file_, path(), "expected " + expected + ", got " + DescribeJson(got));
}

void ReadContext::FailMessage(const std::string& message) const { throw LoadError(file_, path(), message); }

void ReadContext::DeferRef(const Json& id, std::function<void(Object*)> assign) {
    if (!id.is_string() && !id.is_number_integer()) Fail("an id (string or integer)", id);
    // The path is stored now because the scopes that built it are gone by the time the reference
    // is resolved.
    pending_.push_back({IdKey(id), path(), std::move(assign)});
}

void ReadContext::DefineId(const Json& id, Object* target) {
    if (!id.is_string() && !id.is_number_integer()) Fail("an id (string or integer)", id);
    std::string key = IdKey(id);
    // `emplace` leaves the first object in place when the key exists, and reports the duplicate.
    if (!ids_.emplace(key, target).second) FailMessage("the id " + id.dump() + " is used twice in this file");
}

void ReadContext::ResolveRefs() {
    // The queue is emptied before any callback runs, so a callback that defers another reference
    // cannot disturb this loop; that reference waits for the next call.
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& p : pending) {
        Object* target = nullptr;
        // Ids of the file itself win over externals with the same key.
        if (auto it = ids_.find(p.key); it != ids_.end()) target = it->second;
        else if (auto ext = externals.find(p.key); ext != externals.end()) target = ext->second;
        if (!target) throw LoadError(file_, p.path, "no object or component has the id " + p.key);
        try {
            p.assign(target);
        } catch (const LoadError&) {
            // A LoadError already carries its file and path, so it must not fall into the general
            // handler below and be wrapped again.
            throw;
        } catch (const std::exception& e) {
            throw LoadError(file_, p.path, std::string(e.what()) + " (the id " + p.key + " names something else)");
        }
    }
}

PrefabRef ReadContext::Template(const std::string& name) {
    FailMessage("templates cannot be used here (template \"" + name + "\")");
}

Json WriteContext::RefJson(const Object* o) {
    if (!o) return nullptr;
    if (auto it = ids.find(o); it != ids.end()) return Json{{"ref", it->second}};
    // Objects outside the written tree get a key from their instance id and are recorded in
    // `externals`, so a reader given that map can find them.
    std::string key = "ext:" + std::to_string(o->instanceId());
    externals[key] = const_cast<Object*>(o);
    return Json{{"ref", key}};
}

void Codec<Vec2>::Read(const Json& j, Vec2& v, ReadContext& c) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) c.Fail(Expected(), j);
    v = {j[0].get<float>(), j[1].get<float>()};
}

void Codec<Vec3>::Read(const Json& j, Vec3& v, ReadContext& c) {
    if (!j.is_array() || j.size() < 2 || j.size() > 3) c.Fail(Expected(), j);
    for (auto& e : j)
        if (!e.is_number()) c.Fail(Expected(), j);
    v = {j[0].get<float>(), j[1].get<float>(), j.size() == 3 ? j[2].get<float>() : 0.0f};
}

namespace {
bool Hex(char ch, int& out) {
    if (ch >= '0' && ch <= '9') out = ch - '0';
    else if (ch >= 'a' && ch <= 'f') out = ch - 'a' + 10;
    else if (ch >= 'A' && ch <= 'F') out = ch - 'A' + 10;
    else return false;
    return true;
}
}  // namespace

void Codec<Color>::Read(const Json& j, Color& v, ReadContext& c) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // Only seven or nine characters pass, so the loop below always finds complete digit pairs.
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') c.Fail(Expected(), j);
        float ch[4] = {1, 1, 1, 1};
        for (size_t i = 0; i + 1 < s.size(); i += 2) {
            int hi, lo;
            if (!Hex(s[i + 1], hi) || !Hex(s[i + 2], lo)) c.Fail(Expected(), j);
            // Example: "#ff8000" gives 255/255 = 1, 128/255 = about 0.502 and 0; the fourth
            // channel keeps its preset 1, which is opaque.
            ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        v = {ch[0], ch[1], ch[2], ch[3]};
        return;
    }
    if (!j.is_array() || j.size() < 3 || j.size() > 4) c.Fail(Expected(), j);
    for (auto& e : j)
        if (!e.is_number()) c.Fail(Expected(), j);
    v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
}

}  // namespace snip
