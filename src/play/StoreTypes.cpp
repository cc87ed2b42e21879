/*
 * Binds names to the store behaviour's object references and button methods in the type registry.
 */
#include "play/StoreTypes.h"

#include "engine/data/Registry.h"
#include "play/StoreManager.h"

namespace snip {

// The names are plain strings that the compiler does not compare with the members, so renaming a
// member leaves its registered name as it was. The ruby balance and the choice flags are static,
// belong to no single object and are not listed. The buttons are registered through the numbered
// methods without parameters, because SelectChar and SelectObj take the item number and are
// private.
void RegisterStoreManagerType(Registry& r) {
    r.Add<StoreManager>()
        .Field("charactersSelect", &StoreManager::charactersSelect)
        .Field("charactersDeSelect", &StoreManager::charactersDeSelect)
        .Field("objectsSelect", &StoreManager::objectsSelect)
        .Field("objectsDeSelect", &StoreManager::objectsDeSelect)
        .Field("characterScroll", &StoreManager::characterScroll)
        .Field("objectScroll", &StoreManager::objectScroll)
        .Field("rubbiesText", &StoreManager::rubbiesText)
        .Field("selectChar", &StoreManager::selectChar)
        .Field("selectedChar", &StoreManager::selectedChar)
        .Field("selectObj", &StoreManager::selectObj)
        .Field("selectedObj", &StoreManager::selectedObj)
        .Method("CharactersButton", &StoreManager::CharactersButton)
        .Method("ObjectsButton", &StoreManager::ObjectsButton)
        .Method("SelectChar1", &StoreManager::SelectChar1)
        .Method("SelectChar2", &StoreManager::SelectChar2)
        .Method("SelectChar3", &StoreManager::SelectChar3)
        .Method("SelectChar4", &StoreManager::SelectChar4)
        .Method("SelectChar5", &StoreManager::SelectChar5)
        .Method("SelectObj1", &StoreManager::SelectObj1)
        .Method("SelectObj2", &StoreManager::SelectObj2)
        .Method("SelectObj3", &StoreManager::SelectObj3)
        .Method("SelectObj4", &StoreManager::SelectObj4)
        .Method("SelectObj5", &StoreManager::SelectObj5)
        .Method("BackButton", &StoreManager::BackButton);
}

// The entry point for the whole store screen, so callers need not name its types one by one.
void RegisterStoreTypes(Registry& r) { RegisterStoreManagerType(r); }

}  // namespace snip
