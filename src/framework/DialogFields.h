// The fields every dialog shares, for the registration of dialog types (this
// header brings the registry and the JSON library: include it in *Types.cpp files).
#pragma once
#include "engine/data/Registry.h"
#include "framework/Dialog.h"

namespace snip {

/// Adds the fields every dialog shares to a dialog type's registration (for subclasses).
template <class T>
TypeBuilder<T>& AddDialogFields(TypeBuilder<T>& b) {
    b.Field("anim", &Dialog::anim)
        .Field("hidingAnimation", &Dialog::hidingAnimation)
        .Field("title", &Dialog::title)
        .Field("message", &Dialog::message)
        .Field("dialogType", &Dialog::dialogType)
        .Method("Close", &Dialog::Close);
    return b;
}

}  // namespace snip
