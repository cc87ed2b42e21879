/*
 * Keeps one TypeInfo per component type name. Entry makes it at the first request and returns the
 * same one afterwards, Find gives null for an unknown name, and All follows the order of
 * registration.
 */
#include "engine/data/Registry.h"

namespace snip {

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}
const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

Registry& Registry::Get() {
    static Registry r;
    return r;
}

TypeInfo& Registry::Entry(const std::string& name) {
    auto& slot = types_[name];
    if (!slot) {
        slot = std::make_unique<TypeInfo>();
        slot->name = name;
        // Reached only for a new name, so All lists each type once.
        order_.push_back(name);
    }
    return *slot;
}

const TypeInfo* Registry::Find(std::string_view name) const {
    auto it = types_.find(std::string(name));
    return it == types_.end() ? nullptr : it->second.get();
}

std::vector<const TypeInfo*> Registry::All() const {
    std::vector<const TypeInfo*> out;
    for (auto& n : order_) out.push_back(types_.at(n).get());
    return out;
}

}  // namespace snip
