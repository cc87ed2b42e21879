/*
 * Turns controller JSON into checked, index-based data, samples keyframed tracks and keeps a table
 * of controllers by name. AnimatorController::Read goes through parameters, then states, then the
 * default state and transitions, since the later parts look up names from the earlier ones and
 * store their indices. Those checks are what lets the animator index states and parameters without
 * testing bounds. Errors are reported through the ReadContext, and the parsing code relies on its
 * Fail calls not returning. AnimatorControllers::Get loads a file on first use and afterwards
 * hands out the same shared controller.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <fstream>
#include <unordered_map>

#include "engine/data/Codec.h"

namespace snip {
namespace {

// A missing type arrives here as null and fails like any other value that is not a string.
AnimParamType ParamType(const Json& j, ReadContext& ctx) {
    static const char* kExpected = "\"trigger\", \"bool\", \"int\" or \"float\"";
    if (!j.is_string()) ctx.Fail(kExpected, j);
    std::string s = j.get<std::string>();
    if (s == "trigger") return AnimParamType::Trigger;
    if (s == "bool") return AnimParamType::Bool;
    if (s == "int") return AnimParamType::Int;
    if (s == "float") return AnimParamType::Float;
    // No return follows, as Fail does not come back.
    ctx.Fail(kExpected, j);
}

// The kind comes from the animated property, not from the JSON, so the same number can be read as
// a single value or as a uniform vector. Components that are not given keep their initial values,
// and count records how many were.
AnimValue ReadValue(AnimValueKind kind, const Json& j, ReadContext& ctx) {
    AnimValue v;
    switch (kind) {
        case AnimValueKind::Number:
            if (!j.is_number()) ctx.Fail("a number", j);
            v.v[0] = j.get<float>();
            v.count = 1;
            break;
        case AnimValueKind::Vector:
            if (j.is_number()) {  // a uniform value, e.g. a scale of 1.2
                // 1.2 becomes (1.2, 1.2, 1.2) with a count of 3, so z is set as well, unlike with
                // [x, y].
                v.v[0] = v.v[1] = v.v[2] = j.get<float>();
                v.count = 3;
                break;
            }
            if (!j.is_array() || j.size() < 2 || j.size() > 3) ctx.Fail("[x, y], [x, y, z] or a number", j);
            for (size_t i = 0; i < j.size(); ++i) {
                if (!j[i].is_number()) ctx.Fail("[x, y], [x, y, z] or a number", j);
                v.v[i] = j[i].get<float>();
            }
            // A count of 2 records that z was not given.
            v.count = static_cast<int>(j.size());
            break;
        case AnimValueKind::Color: {
            Color c;
            Codec<Color>::Read(j, c, ctx);
            v.v[0] = c.r, v.v[1] = c.g, v.v[2] = c.b, v.v[3] = c.a;
            v.count = 4;
            break;
        }
        case AnimValueKind::Text:
            // Null is a valid key and leaves the text empty.
            if (j.is_null()) break;
            if (!j.is_string()) ctx.Fail("a sprite name or null", j);
            v.text = j.get<std::string>();
            break;
        case AnimValueKind::Bool:
            if (!j.is_boolean()) ctx.Fail("true or false", j);
            v.flag = j.get<bool>();
            break;
    }
    return v;
}

// Reads the property before the keys, because the kind found there decides how each key's value is
// parsed.
AnimTrack ReadTrack(const Json& j, ReadContext& ctx) {
    if (!j.is_object()) ctx.Fail("a track {\"property\": ..., \"keys\": [[time, value], ...]}", j);
    AnimTrack t;
    if (auto it = j.find("path"); it != j.end()) {
        auto s = ctx.At("path");
        Codec<std::string>::Read(*it, t.path, ctx);
    }
    {
        // The braces end the life of s before the entry for the keys is made.
        auto s = ctx.At("property");
        // Checked first because operator[] on a const Json needs the key to exist.
        if (!j.contains("property")) ctx.FailMessage("a track needs a \"property\"");
        Codec<std::string>::Read(j["property"], t.property, ctx);
        const AnimProperties::Entry* e = AnimProperties::Find(t.property);
        if (!e) {
            // Lists the known names in the message, so a typo in the data can be put right from
            // the log.
            std::string known;
            for (auto& n : AnimProperties::Names()) known += (known.empty() ? "" : ", ") + n;
            ctx.FailMessage("unknown animated property \"" + t.property + "\" (known: " + known + ")");
        }
        t.kind = e->kind;
        // Can be null: Pose takes a track without an apply function as a position offset and
        // handles it itself.
        t.apply = e->apply;
    }
    auto s = ctx.At("keys");
    const Json* keys = j.contains("keys") ? &j["keys"] : nullptr;
    // An empty list is refused here, which lets Read take keys.back() of each track without a
    // check.
    if (!keys || !keys->is_array() || keys->empty())
        ctx.Fail("a non-empty array of [time, value]", keys ? *keys : Json());
    for (size_t i = 0; i < keys->size(); ++i) {
        auto ks = ctx.At(i);
        const Json& k = (*keys)[i];
        AnimKey key;
        const Json *time = nullptr, *value = nullptr;
        // [0.5, 1] and {"t": 0.5, "v": 1} give the same key.
        if (k.is_array() && k.size() == 2) {
            time = &k[0];
            value = &k[1];
        } else if (k.is_object() && k.contains("t") && k.contains("v")) {
            time = &k["t"];
            value = &k["v"];
        } else {
            ctx.Fail("[time, value] or {\"t\": time, \"v\": value}", k);
        }
        if (!time->is_number() || time->get<float>() < 0) ctx.Fail("a time in seconds (0 or more)", *time);
        key.time = time->get<float>();
        key.value = ReadValue(t.kind, *value, ctx);
        t.keys.push_back(std::move(key));
    }
    // Sample needs keys in time order, while the file may list them in any. The sort is stable so
    // that two keys at one time keep their file order and make a jump: with 5 and then 9 at time 1
    // and a later key at 2, time 1 gives 5 and times just after it start from 9.
    std::stable_sort(t.keys.begin(), t.keys.end(), [](const AnimKey& a, const AnimKey& b) { return a.time < b.time; });
    return t;
}

AnimCompare ReadOp(const Json& j, ReadContext& ctx) {
    static const char* kExpected = "one of \"==\", \"!=\", \">\", \"<\", \">=\", \"<=\"";
    if (!j.is_string()) ctx.Fail(kExpected, j);
    std::string s = j.get<std::string>();
    if (s == "==") return AnimCompare::Equal;
    if (s == "!=") return AnimCompare::NotEqual;
    if (s == ">") return AnimCompare::Greater;
    if (s == "<") return AnimCompare::Less;
    if (s == ">=") return AnimCompare::GreaterOrEqual;
    if (s == "<=") return AnimCompare::LessOrEqual;
    ctx.Fail(kExpected, j);
}

// Needs the parameters of c to be complete, as the name is turned into an index here. The
// parameter's type decides which parts of the JSON are used.
AnimCondition ReadCondition(const AnimatorController& c, const Json& j, ReadContext& ctx) {
    if (!j.is_object() || !j.contains("param") || !j["param"].is_string())
        ctx.Fail("a condition {\"param\": name, \"op\": ..., \"value\": ...}", j);
    AnimCondition cond;
    std::string name = j["param"].get<std::string>();
    // Holds uses this index on the animator's values directly, so an unknown name has to fail
    // here.
    cond.param = c.FindParameter(name);
    if (cond.param < 0) {
        auto s = ctx.At("param");
        ctx.FailMessage("no parameter named \"" + name + "\" is declared");
    }
    const AnimParam& p = c.parameters[static_cast<size_t>(cond.param)];
    switch (p.type) {
        case AnimParamType::Trigger:
            // For a trigger, "op" and "value" are not looked at.
            cond.op = AnimCompare::IsSet;
            break;
        case AnimParamType::Bool: {
            // A bare {"param": "open"} means open == true. Adding "value": false makes it open ==
            // false, and "op": "!=" alone makes it open != true.
            cond.op = AnimCompare::Equal;
            cond.value = 1;
            if (auto it = j.find("value"); it != j.end()) {
                auto s = ctx.At("value");
                if (!it->is_boolean()) ctx.Fail("true or false", *it);
                cond.value = it->get<bool>() ? 1.0f : 0.0f;
            }
            if (auto it = j.find("op"); it != j.end()) {
                auto s = ctx.At("op");
                cond.op = ReadOp(*it, ctx);
                // Ordering a bool makes no sense, so the other four operators are refused.
                if (cond.op != AnimCompare::Equal && cond.op != AnimCompare::NotEqual)
                    ctx.Fail("\"==\" or \"!=\" for a bool", *it);
            }
            break;
        }
        case AnimParamType::Int:
        case AnimParamType::Float: {
            auto so = ctx.At("op");
            // Numbers have no default comparison: both "op" and "value" are required.
            if (!j.contains("op")) ctx.FailMessage("a comparison of a number needs an \"op\"");
            cond.op = ReadOp(j["op"], ctx);
            auto sv = ctx.At("value");
            if (!j.contains("value") || !j["value"].is_number()) ctx.Fail("a number", j.value("value", Json()));
            cond.value = j["value"].get<float>();
            break;
        }
    }
    return cond;
}

// Returns -1 for "*" alone. An unknown name, for which FindState also gives -1, fails instead, so
// a typo cannot turn into a transition from any state.
int StateIndex(const AnimatorController& c, const Json& j, ReadContext& ctx, bool allowAny) {
    if (!j.is_string()) ctx.Fail(allowAny ? "a state name or \"*\"" : "a state name", j);
    std::string s = j.get<std::string>();
    if (allowAny && s == "*") return -1;
    int i = c.FindState(s);
    if (i < 0) ctx.FailMessage("no state named \"" + s + "\"");
    return i;
}

}  // namespace

// Times outside the keys hold the nearest end: a track whose first key is at 0.5 already gives
// that key's value at 0.
AnimValue AnimTrack::Sample(float t) const {
    if (keys.empty()) return {};
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Here t lies strictly between the first and last key times, so there are at least two keys
    // and the search stops at the last one at the latest.
    size_t i = 1;
    while (keys[i].time < t) ++i;  // keys[i-1].time < t <= keys[i].time
    const AnimKey &a = keys[i - 1], &b = keys[i];
    // Text and bools cannot be blended, so the earlier key holds until the time of the next is
    // reached.
    if (kind == AnimValueKind::Text || kind == AnimValueKind::Bool) return t >= b.time ? b.value : a.value;
    float span = b.time - a.time;
    // Between keys at 1 and 3 with values 10 and 20, t = 1.5 gives u = 0.25 and a result of 12.5.
    float u = span > 0 ? (t - a.time) / span : 1;
    // Starting from a copy keeps the earlier key's count; the loop then blends all four
    // components, whatever the kind.
    AnimValue out = a.value;
    for (int k = 0; k < 4; ++k) out.v[k] = a.value.v[k] + (b.value.v[k] - a.value.v[k]) * u;
    return out;
}

// Exact, case-sensitive match, or -1 when there is none. The index is what transitions and the
// animator store, so the order of states must not change once they are read.
int AnimatorController::FindState(const std::string& n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

// The index also addresses the animator's own list of values, which has one entry per parameter in
// this order.
int AnimatorController::FindParameter(const std::string& n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

AnimatorControllerRef AnimatorController::Read(const std::string& name, const Json& j, ReadContext& ctx) {
    if (!j.is_object()) ctx.Fail("an animator controller object with \"states\"", j);
    // Filled as a new object and returned at the end, so a failure halfway leaves no partly read
    // controller with the caller.
    auto c = std::make_shared<AnimatorController>();
    c->name = name;

    if (auto it = j.find("parameters"); it != j.end()) {
        auto s = ctx.At("parameters");
        if (!it->is_object()) ctx.Fail("an object {name: type}", *it);
        for (auto& [pname, pj] : it->items()) {
            auto ps = ctx.At(pname);
            AnimParam p;
            p.name = pname;
            // "speed": "float" is the short form; {"type": "float", "default": 1} also sets a
            // start value.
            if (pj.is_object()) {
                {
                    auto ts = ctx.At("type");
                    p.type = ParamType(pj.value("type", Json()), ctx);
                }
                if (auto d = pj.find("default"); d != pj.end()) {
                    auto ds = ctx.At("default");
                    // Defaults are stored as floats, like the animator's live values: true becomes
                    // 1.
                    if (p.type == AnimParamType::Bool) {
                        if (!d->is_boolean()) ctx.Fail("true or false", *d);
                        p.defaultValue = d->get<bool>() ? 1.0f : 0.0f;
                    } else if (p.type == AnimParamType::Trigger) {
                        ctx.FailMessage("a trigger has no default");
                    } else {
                        if (!d->is_number()) ctx.Fail("a number", *d);
                        p.defaultValue = d->get<float>();
                    }
                }
            } else {
                p.type = ParamType(pj, ctx);
            }
            c->parameters.push_back(std::move(p));
        }
    }

    {
        // States come before the default state and the transitions, which refer to them by name.
        auto s = ctx.At("states");
        auto it = j.find("states");
        if (it == j.end() || !it->is_array() || it->empty())
            ctx.Fail("a non-empty array of states", it == j.end() ? Json() : *it);
        for (size_t i = 0; i < it->size(); ++i) {
            auto ss = ctx.At(i);
            const Json& sj = (*it)[i];
            if (!sj.is_object() || !sj.contains("name") || !sj["name"].is_string())
                ctx.Fail("a state {\"name\": ..., \"length\": seconds, ...}", sj);
            AnimState st;
            st.name = sj["name"].get<std::string>();
            // FindState returns the first match, so a second state of the same name could not be
            // reached by name.
            if (c->FindState(st.name) >= 0) ctx.FailMessage("the state \"" + st.name + "\" is listed twice");
            if (auto t = sj.find("tracks"); t != sj.end()) {
                auto ts = ctx.At("tracks");
                if (!t->is_array()) ctx.Fail("an array of tracks", *t);
                for (size_t k = 0; k < t->size(); ++k) {
                    auto ks = ctx.At(k);
                    st.tracks.push_back(ReadTrack((*t)[k], ctx));
                }
            }
            // Without a length, the clip lasts until its last key.
            for (auto& tr : st.tracks) st.length = std::max(st.length, tr.keys.back().time);
            // An explicit length replaces the one from the keys. With a last key at 1.2, a length
            // of 0.8 cuts the clip short, and 2 holds the last pose for another 0.8 s at speed 1.
            if (auto l = sj.find("length"); l != sj.end()) {
                auto ls = ctx.At("length");
                if (!l->is_number() || l->get<float>() < 0) ctx.Fail("a length in seconds (0 or more)", *l);
                st.length = l->get<float>();
            }
            if (auto l = sj.find("loop"); l != sj.end()) {
                auto ls = ctx.At("loop");
                Codec<bool>::Read(*l, st.loop, ctx);
            }
            if (auto l = sj.find("speed"); l != sj.end()) {
                auto ls = ctx.At("speed");
                Codec<float>::Read(*l, st.speed, ctx);
            }
            c->states.push_back(std::move(st));
        }
    }

    if (auto it = j.find("defaultState"); it != j.end()) {
        auto s = ctx.At("defaultState");
        // "*" has no special meaning here, since the animator must start in a real state.
        c->defaultState = StateIndex(*c, *it, ctx, false);
    }

    // The list order is kept, and the animator takes the first transition that holds, so moving an
    // entry can change behaviour.
    if (auto it = j.find("transitions"); it != j.end()) {
        auto s = ctx.At("transitions");
        if (!it->is_array()) ctx.Fail("an array of transitions", *it);
        for (size_t i = 0; i < it->size(); ++i) {
            auto ts = ctx.At(i);
            const Json& tj = (*it)[i];
            if (!tj.is_object()) ctx.Fail("a transition {\"from\": ..., \"to\": ..., ...}", tj);
            AnimTransition tr;
            {
                auto fs = ctx.At("from");
                // A missing "from" is passed on as null and fails; leaving it out does not mean
                // any state.
                tr.from = StateIndex(*c, tj.value("from", Json()), ctx, true);
            }
            {
                auto fs = ctx.At("to");
                tr.to = StateIndex(*c, tj.value("to", Json()), ctx, false);
            }
            // Short for a condition on one trigger. It is added to those from "conditions", and
            // all of them must hold together.
            if (auto t = tj.find("trigger"); t != tj.end()) {
                auto fs = ctx.At("trigger");
                int p = t->is_string() ? c->FindParameter(t->get<std::string>()) : -1;
                // A parameter of another type is refused too, because only triggers are cleared
                // when a transition is taken.
                if (p < 0 || c->parameters[static_cast<size_t>(p)].type != AnimParamType::Trigger)
                    ctx.Fail("the name of a declared trigger", *t);
                tr.conditions.push_back({p, AnimCompare::IsSet, 0});
            }
            if (auto cs = tj.find("conditions"); cs != tj.end()) {
                auto fs = ctx.At("conditions");
                if (!cs->is_array()) ctx.Fail("an array of conditions", *cs);
                for (size_t k = 0; k < cs->size(); ++k) {
                    auto ks = ctx.At(k);
                    tr.conditions.push_back(ReadCondition(*c, (*cs)[k], ctx));
                }
            }
            if (auto e = tj.find("exitTime"); e != tj.end()) {
                auto fs = ctx.At("exitTime");
                if (!e->is_number() || e->get<float>() < 0) ctx.Fail("a normalised time (0 or more)", *e);
                // A separate flag, because 0 is a valid exit time and so cannot mean "none".
                tr.hasExitTime = true;
                tr.exitTime = e->get<float>();
            }
            if (auto d = tj.find("duration"); d != tj.end()) {
                auto fs = ctx.At("duration");
                if (!d->is_number() || d->get<float>() < 0) ctx.Fail("a duration in seconds (0 or more)", *d);
            }
            if (auto d = tj.find("canTransitionToSelf"); d != tj.end()) {
                auto fs = ctx.At("canTransitionToSelf");
                Codec<bool>::Read(*d, tr.canTransitionToSelf, ctx);
            }
            // Without this check, Holds would find nothing to test and answer true, and the
            // transition would fire as soon as it was looked at.
            if (tr.conditions.empty() && !tr.hasExitTime)
                ctx.FailMessage("a transition needs a trigger, conditions or an exit time");
            c->transitions.push_back(std::move(tr));
        }
    }
    return c;
}

// ---------------------------------------------------------------- the table of named controllers

namespace {
// Holds shared references: animators using the same name share one controller, while their state,
// time and parameter values stay in each animator.
struct ControllerTable {
    std::string dir = "data/anim";
    std::unordered_map<std::string, AnimatorControllerRef> byName;
};
ControllerTable& Table() {
    // Created on first use, so it is ready even if called while other static objects are being set
    // up.
    static ControllerTable t;
    return t;
}
}  // namespace

// Affects later loads alone; controllers already in the table stay as they are until Clear.
void AnimatorControllers::SetDirectory(const std::string& dir) { Table().dir = dir; }

// The table is asked first, so a name given to Define is served without touching the disk.
AnimatorControllerRef AnimatorControllers::Get(const std::string& name) {
    auto& t = Table();
    if (auto it = t.byName.find(name); it != t.byName.end()) return it->second;
    // With the default directory, "door" is read from data/anim/door.json.
    std::string path = t.dir + "/" + name + ".json";
    std::ifstream in(path);
    if (!in) throw LoadError(path, "", "the animator controller file is missing");
    Json j;
    try {
        j = Json::parse(in);
    } catch (const std::exception& e) {
        // Parse errors become LoadError, the same type as for a missing file, so a caller can
        // catch both in one place.
        throw LoadError(path, "", std::string("not valid JSON: ") + e.what());
    }
    ReadContext ctx(path);
    auto c = AnimatorController::Read(name, j, ctx);
    // Stored only after a complete read, so a file that failed is tried again on the next call.
    t.byName[name] = c;
    return c;
}

// Replaces an entry of the same name for later Get calls; animators that hold the old controller
// keep it. The "anim/" path is just a label for the context, and no file is opened.
AnimatorControllerRef AnimatorControllers::Define(const std::string& name, const Json& j) {
    ReadContext ctx("anim/" + name);
    auto c = AnimatorController::Read(name, j, ctx);
    Table().byName[name] = c;
    return c;
}

// Drops the table's references. A controller still used by an animator lives on, and the next Get
// reads the file again.
void AnimatorControllers::Clear() { Table().byName.clear(); }

}  // namespace snip
