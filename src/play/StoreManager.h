// `StoreManager`: the skin store screen. The player chooses one of five creatures
// and one of five candy skins on two tabs; the choice is kept as ten integer flags
// in the plain key-value store ("selectedChar1".."selectedChar5" and "selectedObj1"..
// "selectedObj5", exactly one per group at 1), read by the level scene's
// LevelManagement and the candy. It also holds the ruby balance in memory
// (`rubbies`), which stars, the level controller's skip and every ruby display
// read, and its stored copy under "Rubbies".
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace snip {

class Registry;

class StoreManager : public Behaviour {
    SNIP_COMPONENT(StoreManager)
public:
    /// The ruby balance of the player. Process-wide on purpose: every scene reads and
    /// changes the one balance (the level's skip, the pick-ups); it is loaded from the
    /// store, not reset, when a scene goes.
    static inline std::int32_t rubbies = 0;

    /// Plain store key of the balance.
    static constexpr const char* kRubbiesKey = "Rubbies";
    /// Reads the stored balance into `rubbies` (0 when absent); the home screen does this when it starts.
    static void LoadRubbies();
    /// Writes `rubbies` to the plain store.
    static void StoreRubbies();

    /// Number of creatures and of candy skins.
    static constexpr int kSkins = 5;
    /// Plain store keys of the choice, creature or skin 1 first.
    static constexpr std::array<const char*, kSkins> kCharKeys = {"selectedChar1", "selectedChar2", "selectedChar3",
                                                                   "selectedChar4", "selectedChar5"};
    static constexpr std::array<const char*, kSkins> kObjKeys = {"selectedObj1", "selectedObj2", "selectedObj3",
                                                                  "selectedObj4", "selectedObj5"};

    // Tab looks: the creatures tab when open and when not, the same for the skins tab.
    Ref<GameObject> charactersSelect, charactersDeSelect;
    Ref<GameObject> objectsSelect, objectsDeSelect;
    /// The list of creatures and the list of candy skins.
    Ref<GameObject> characterScroll, objectScroll;
    /// Shows the ruby balance.
    Ref<Text> rubbiesText;

    /// Per creature (1 first): its select button and the mark that shows it chosen.
    std::vector<Ref<GameObject>> selectChar, selectedChar;
    /// The same per candy skin.
    std::vector<Ref<GameObject>> selectObj, selectedObj;

    /// Which creature is chosen, mirrored from the stored choice while the store is open.
    /// Process-wide on purpose, like the choice itself; each store visit reads them afresh.
    static inline bool selectedChar1 = false, selectedChar2 = false, selectedChar3 = false, selectedChar4 = false,
                       selectedChar5 = false;
    /// Which candy skin is chosen, the same way.
    static inline bool selectedObj1 = false, selectedObj2 = false, selectedObj3 = false, selectedObj4 = false,
                       selectedObj5 = false;

    /// Opens the creatures tab.
    void Start() override;
    /// The per-frame refresh: balance, then creatures, then candy skins.
    void Update() override;

    // Buttons of the store scene.
    void CharactersButton();
    void ObjectsButton();
    void SelectChar1() { SelectChar(1); }
    void SelectChar2() { SelectChar(2); }
    void SelectChar3() { SelectChar(3); }
    void SelectChar4() { SelectChar(4); }
    void SelectChar5() { SelectChar(5); }
    void SelectObj1() { SelectObj(1); }
    void SelectObj2() { SelectObj(2); }
    void SelectObj3() { SelectObj(3); }
    void SelectObj4() { SelectObj(4); }
    void SelectObj5() { SelectObj(5); }
    /// Loads "Home" at once, without the screen fader.
    void BackButton();

    // Steps of the start and of the per-frame refresh.
    /// The creatures tab open, the skins tab closed.
    void PanelStartState();
    /// The label shows `rubbies` in decimal.
    void RubbiesTextUpdate();
    /// The first stored creature key at 1 wins: its flag is set, the others cleared and their keys
    /// written 0. With none at 1 nothing changes.
    void PrefHandlerChar();
    /// The first set flag's mark shows and its select button hides; the others the other way round.
    void ButtonsHideShowChar();
    void PrefHandlerObj();
    void ButtonsHideShowObj();

    /// The static flags by number: creature or skin k (1..5) is `charFlag(k)` / `objFlag(k)`.
    static bool& charFlag(int k);
    static bool& objFlag(int k);

private:
    void SelectChar(int k);
    void SelectObj(int k);
};

void RegisterStoreManagerType(Registry& r);

}  // namespace snip
