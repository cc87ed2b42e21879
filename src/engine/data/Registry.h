// The component registry: every component type registers its name, its fields
// and its bindable methods once, and the scene loader, the object cloner, the
// level checker and the load errors all work from that one list.
//
//   void RegisterPhysicsTypes(Registry& r) {
//       r.Add<Rigidbody2D>()
//           .Property("mass", &Rigidbody2D::mass, &Rigidbody2D::SetMass)
//           .Field("gravityScale", &Rigidbody2D::gravityScale);
//   }
//   r.Add<MainController>().Method("OnButtonClick", &MainController::OnButtonClick);
//
// Field values are read and written by `Codec<T>` (see Codec.h); a field of a new
// type needs a Codec specialisation visible where it is registered. This header
// brings the JSON library: registrations live in the per-folder *Types.cpp files,
// and headers that only need the names take engine/data/CodecFwd.h.
#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/Codec.h"

namespace snip {

struct FieldInfo {
    std::string name;
    std::string expected;  // what the loader says it expected, e.g. "a number"
    std::function<void(Component&, const Json&, ReadContext&)> read;
    std::function<Json(const Component&, WriteContext&)> write;
    /// For a field holding templates (one or a list): appends the ones set. Null otherwise.
    std::function<void(const Component&, std::vector<PrefabRef>&)> templates;
};

enum class ArgKind { None, Int, Float, Bool, String };

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    /// Calls the method; `arg` is converted to the method's argument type.
    std::function<void(Component&, const Json& arg)> call;
};

struct TypeInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;  // null for types made only by code
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    const FieldInfo* FindField(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n) const;
};

template <class T>
class TypeBuilder;

class Registry {
public:
    /// The process-wide registry.
    static Registry& Get();

    /// Registers T under T::kTypeName (again: returns the existing entry, fields kept).
    template <class T>
    TypeBuilder<T> Add();

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Of(const Component& c) const { return Find(c.TypeName()); }
    std::vector<const TypeInfo*> All() const;

    TypeInfo& Entry(const std::string& name);

private:
    std::unordered_map<std::string, std::unique_ptr<TypeInfo>> types_;
    std::vector<std::string> order_;
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    /// A data field bound to a member (of T or one of its bases).
    template <class M, class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& Field(const char* name, M C::*member) {
        FieldInfo f{name, Codec<M>::Expected(),
                    [member](Component& c, const Json& j, ReadContext& ctx) {
                        Codec<M>::Read(j, static_cast<T&>(c).*member, ctx);
                    },
                    [member](const Component& c, WriteContext& ctx) {
                        return Codec<M>::Write(static_cast<const T&>(c).*member, ctx);
                    },
                    nullptr};
        if constexpr (std::is_same_v<M, PrefabRef>)
            f.templates = [member](const Component& c, std::vector<PrefabRef>& out) {
                if (const PrefabRef& p = static_cast<const T&>(c).*member) out.push_back(p);
            };
        else if constexpr (std::is_same_v<M, std::vector<PrefabRef>>)
            f.templates = [member](const Component& c, std::vector<PrefabRef>& out) {
                for (const PrefabRef& p : static_cast<const T&>(c).*member)
                    if (p) out.push_back(p);
            };
        Replace(std::move(f));
        return *this;
    }

    /// A data field read through a getter and written through a setter.
    template <class G, class S>
    TypeBuilder& Property(const char* name, G getter, S setter) {
        using V = std::decay_t<decltype((std::declval<const T&>().*getter)())>;
        Replace(FieldInfo{name, Codec<V>::Expected(),
                          [setter](Component& c, const Json& j, ReadContext& ctx) {
                              V v{};
                              Codec<V>::Read(j, v, ctx);
                              (static_cast<T&>(c).*setter)(v);
                          },
                          [getter](const Component& c, WriteContext& ctx) {
                              return Codec<V>::Write((static_cast<const T&>(c).*getter)(), ctx);
                          },
                          nullptr});
        return *this;
    }

    /// A method that buttons and toggles may name in the data.
    template <class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& Method(const char* name, void (C::*fn)()) {
        info_.methods.push_back({name, ArgKind::None, [fn](Component& c, const Json&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    template <class C, class A>
        requires std::is_base_of_v<C, T>
    TypeBuilder& Method(const char* name, void (C::*fn)(A)) {
        using V = std::decay_t<A>;
        static_assert(std::is_same_v<V, int> || std::is_same_v<V, float> || std::is_same_v<V, bool> ||
                          std::is_same_v<V, std::string>,
                      "bindable methods take no argument or one int, float, bool or string");
        ArgKind kind = std::is_same_v<V, int>     ? ArgKind::Int
                       : std::is_same_v<V, float> ? ArgKind::Float
                       : std::is_same_v<V, bool>  ? ArgKind::Bool
                                                  : ArgKind::String;
        info_.methods.push_back({name, kind, [fn](Component& c, const Json& arg) {
                                     (static_cast<T&>(c).*fn)(ArgAs<V>(arg));
                                 }});
        return *this;
    }

    TypeInfo& info() { return info_; }

private:
    template <class V>
    static V ArgAs(const Json& arg) {
        if constexpr (std::is_same_v<V, std::string>) {
            return arg.is_string() ? arg.get<std::string>() : (arg.is_null() ? std::string() : arg.dump());
        } else if constexpr (std::is_same_v<V, bool>) {
            return arg.is_boolean() ? arg.get<bool>() : (arg.is_number() ? arg.get<double>() != 0 : false);
        } else {
            return arg.is_number() ? arg.get<V>() : (arg.is_boolean() ? V(arg.get<bool>()) : V{});
        }
    }
    void Replace(FieldInfo f) {
        // A component entry's "type" and "id" keys name the component itself.
        if (f.name == "type" || f.name == "id")
            throw std::logic_error(info_.name + ": a field may not be called \"" + f.name + "\"");
        for (auto& e : info_.fields)
            if (e.name == f.name) {
                e = std::move(f);
                return;
            }
        info_.fields.push_back(std::move(f));
    }
    TypeInfo& info_;
};

template <class T>
TypeBuilder<T> Registry::Add() {
    TypeInfo& info = Entry(T::kTypeName);
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        info.create = [] { return std::unique_ptr<Component>(new T()); };
    TypeBuilder<T> b(info);
    // Every switchable component has its "enabled" field.
    if constexpr (requires(T& t) { t.SetEnabled(true); t.enabled(); })
        b.Property("enabled", &T::enabled, &T::SetEnabled);
    return b;
}

}  // namespace snip
