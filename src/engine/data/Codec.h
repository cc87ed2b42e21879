// Reading and writing field values as JSON. `Codec<T>` knows one value type;
// `ReadContext` carries the file name and JSON path for error messages, resolves
// references by the ids local to the file (after the whole tree is built, so
// references may point forward) and finds templates.
#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/data/CodecFwd.h"
#include "engine/data/Json.h"

namespace snip {

/// A short description of a JSON value for error messages, e.g. `"abc"` or `an object`.
std::string DescribeJson(const Json& j);

class ReadContext {
public:
    explicit ReadContext(std::string file) : file_(std::move(file)) {}
    virtual ~ReadContext() = default;

    const std::string& file() const { return file_; }
    /// The JSON path being read, like /objects/2/components/0/radius.
    std::string path() const;
    /// Throws LoadError at the current path: "expected <expected>, got <what j is>".
    [[noreturn]] void Fail(const std::string& expected, const Json& got) const;
    [[noreturn]] void FailMessage(const std::string& message) const;

    struct PathScope {
        ReadContext& c;
        PathScope(ReadContext& ctx, std::string part) : c(ctx) { c.path_.push_back(std::move(part)); }
        ~PathScope() { c.path_.pop_back(); }
    };
    PathScope At(std::string part) { return PathScope(*this, std::move(part)); }
    PathScope At(size_t index) { return PathScope(*this, std::to_string(index)); }

    /// Records `{"ref": id}` to be resolved once every object of the file exists.
    /// `assign` receives the object the id names and must throw (a message) if it does
    /// not fit; the error is then reported at the path of the reference.
    void DeferRef(const Json& id, std::function<void(Object*)> assign);
    /// Makes an id known (objects and components with an "id").
    void DefineId(const Json& id, Object* target);
    /// Resolves every deferred reference (the loader calls it at the end).
    void ResolveRefs();

    /// The template of this name, loaded on first use. Throws LoadError when missing.
    virtual PrefabRef Template(const std::string& name);

    /// Objects outside the tree being read that references may name (used by the cloner).
    std::unordered_map<std::string, Object*> externals;

private:
    struct Pending {
        std::string key, path;
        std::function<void(Object*)> assign;
    };
    std::string file_;
    std::vector<std::string> path_;
    std::unordered_map<std::string, Object*> ids_;
    std::vector<Pending> pending_;
};

class WriteContext {
public:
    virtual ~WriteContext() = default;
    /// JSON for a reference to `o` (null gives null).
    virtual Json RefJson(const Object* o);
    std::unordered_map<const Object*, std::string> ids;  // objects inside the written tree
    std::unordered_map<std::string, Object*> externals;  // filled for references leaving it
};

std::string IdKey(const Json& id);

template <>
struct Codec<bool> {
    static std::string Expected() { return "true or false"; }
    static void Read(const Json& j, bool& v, ReadContext& c) {
        if (!j.is_boolean()) c.Fail(Expected(), j);
        v = j.get<bool>();
    }
    static Json Write(bool v, WriteContext&) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static std::string Expected() { return std::is_integral_v<T> ? "an integer" : "a number"; }
    static void Read(const Json& j, T& v, ReadContext& c) {
        using Limits = std::numeric_limits<T>;
        if (!j.is_number()) c.Fail(Expected(), j);
        // Out of the type's range is refused, not converted: a float-to-integer (or a double-to-float)
        // conversion of a value it cannot hold is undefined, and an integer one wraps.
        if constexpr (std::is_integral_v<T>) {
            if (j.is_number_unsigned()) {
                if (j.get<std::uint64_t>() > static_cast<std::uint64_t>(Limits::max())) c.Fail(Expected() + " in range", j);
            } else if (j.is_number_integer()) {
                const std::int64_t i = j.get<std::int64_t>();
                if ((std::is_signed_v<T> && i < static_cast<std::int64_t>(Limits::min())) ||
                    (!std::is_signed_v<T> && i < 0) ||
                    (sizeof(T) < sizeof(std::int64_t) && i > static_cast<std::int64_t>(Limits::max())))
                    c.Fail(Expected() + " in range", j);
            } else {
                const double d = j.get<double>();
                const double top = std::ldexp(1.0, Limits::digits);  // first whole value beyond max
                if (!(d == std::trunc(d)) || !(d < top) || !(d >= (std::is_signed_v<T> ? -top : 0.0))) c.Fail(Expected(), j);
                v = static_cast<T>(d);
                return;
            }
        } else if constexpr (sizeof(T) < sizeof(double)) {
            if (std::fabs(j.get<double>()) > static_cast<double>(Limits::max())) c.Fail(Expected() + " in range", j);
        }
        v = j.get<T>();
    }
    static Json Write(T v, WriteContext&) { return v; }
};

template <>
struct Codec<std::string> {
    static std::string Expected() { return "a string"; }
    static void Read(const Json& j, std::string& v, ReadContext& c) {
        if (!j.is_string()) c.Fail(Expected(), j);
        v = j.get<std::string>();
    }
    static Json Write(const std::string& v, WriteContext&) { return v; }
};

template <>
struct Codec<Json> {
    static std::string Expected() { return "any JSON value"; }
    static void Read(const Json& j, Json& v, ReadContext&) { v = j; }
    static Json Write(const Json& v, WriteContext&) { return v; }
};

template <>
struct Codec<Vec2> {
    static std::string Expected() { return "[x, y]"; }
    static void Read(const Json& j, Vec2& v, ReadContext& c);
    static Json Write(Vec2 v, WriteContext&) { return Json::array({v.x, v.y}); }
};

template <>
struct Codec<Vec3> {
    static std::string Expected() { return "[x, y] or [x, y, z]"; }
    static void Read(const Json& j, Vec3& v, ReadContext& c);
    static Json Write(Vec3 v, WriteContext&) { return Json::array({v.x, v.y, v.z}); }
};

template <>
struct Codec<Color> {
    static std::string Expected() { return "[r, g, b] or [r, g, b, a] (0..1) or \"#rrggbb\" / \"#rrggbbaa\""; }
    static void Read(const Json& j, Color& v, ReadContext& c);
    static Json Write(Color v, WriteContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr bool kNamed = requires { EnumNames<E>::names; };
    static std::string Expected() {
        if constexpr (kNamed) {
            std::string s = "one of";
            const char* sep = " ";
            for (const char* n : EnumNames<E>::names) {
                s += sep + std::string("\"") + n + "\"";
                sep = ", ";
            }
            return s;
        } else {
            return "an integer";
        }
    }
    static void Read(const Json& j, E& v, ReadContext& c) {
        if constexpr (kNamed) {
            if (j.is_string()) {
                int i = 0;
                for (const char* n : EnumNames<E>::names) {
                    if (j.get<std::string>() == n) {
                        v = static_cast<E>(i);
                        return;
                    }
                    ++i;
                }
                c.Fail(Expected(), j);
            }
        }
        if (!j.is_number_integer()) c.Fail(Expected(), j);
        v = static_cast<E>(j.get<int>());
    }
    static Json Write(E v, WriteContext&) {
        if constexpr (kNamed) {
            int i = static_cast<int>(v);
            int n = static_cast<int>(std::size(EnumNames<E>::names));
            if (i >= 0 && i < n) return EnumNames<E>::names[i];
        }
        return static_cast<int>(v);
    }
};

template <class T>
struct Codec<std::vector<T>> {
    static std::string Expected() { return "an array of " + Codec<T>::Expected(); }
    static void Read(const Json& j, std::vector<T>& v, ReadContext& c) {
        if (!j.is_array()) c.Fail(Expected(), j);
        v.clear();
        v.resize(j.size());  // references resolve into the elements later: no reallocation after this
        for (size_t i = 0; i < j.size(); ++i) {
            auto scope = c.At(i);
            Codec<T>::Read(j[i], v[i], c);
        }
    }
    static Json Write(const std::vector<T>& v, WriteContext& c) {
        Json a = Json::array();
        for (auto& e : v) a.push_back(Codec<T>::Write(e, c));
        return a;
    }
};

/// Turns the object an id names into a T (a GameObject names its first T component).
template <class T>
T* RefTarget(Object* o) {
    if (!o) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
        if (auto* g = dynamic_cast<GameObject*>(o)) return g;
        if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject();
        return nullptr;
    } else if constexpr (std::is_same_v<T, Object>) {
        return o;
    } else {
        if (auto* t = dynamic_cast<T*>(o)) return t;
        if (auto* g = dynamic_cast<GameObject*>(o)) return g->GetComponent<T>();
        if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject()->GetComponent<T>();
        return nullptr;
    }
}

template <class T>
std::string RefTypeName() {
    if constexpr (std::is_same_v<T, GameObject>) return "GameObject";
    else if constexpr (std::is_same_v<T, Object>) return "object";
    else if constexpr (requires { T::kTypeName; }) return T::kTypeName;
    else return "component";
}

template <class T>
struct Codec<Ref<T>> {
    static std::string Expected() { return "{\"ref\": id} of a " + RefTypeName<T>() + ", or null"; }
    static void Read(const Json& j, Ref<T>& v, ReadContext& c) {
        v.Reset();
        if (j.is_null()) return;
        if (!j.is_object() || !j.contains("ref") || j.size() != 1) c.Fail(Expected(), j);
        Ref<T>* slot = &v;
        c.DeferRef(j["ref"], [slot](Object* o) {
            T* t = RefTarget<T>(o);
            if (!t) throw std::runtime_error("expected a reference to a " + RefTypeName<T>());
            *slot = Ref<T>(t);
        });
    }
    static Json Write(const Ref<T>& v, WriteContext& c) { return c.RefJson(v.get()); }
};

template <>
struct Codec<PrefabRef> {
    static std::string Expected() { return "a template name or null"; }
    static void Read(const Json& j, PrefabRef& v, ReadContext& c) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        if (!j.is_string()) c.Fail(Expected(), j);
        v = c.Template(j.get<std::string>());
    }
    static Json Write(const PrefabRef& v, WriteContext&) { return v ? Json(v->name()) : Json(); }
};

}  // namespace snip
