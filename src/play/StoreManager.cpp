/*
 * Keeps the skin store in step with the stored choice by polling it. On each refresh Update copies
 * the stored keys into the static flags and then sets marks and buttons from those flags. A select
 * button writes flags and keys itself but changes only its own item's look; the other items follow
 * at the next refresh. Creatures and candy skins share the same helpers, which receive the group's
 * keys and a function that reaches its flags. Items are numbered from 1, while the arrays start at
 * 0.
 */
#include "play/StoreManager.h"

#include <stdexcept>
#include <string>

#include "engine/app/RunEvents.h"
#include "engine/storage/PlayerPrefs.h"
#include "framework/CUtils.h"

namespace snip {

namespace {

using Keys = std::array<const char*, StoreManager::kSkins>;
using FlagOf = bool& (*)(int);

// The first key of the group that reads 1 wins; the others are written 0.
void MirrorStoredChoice(const Keys& keys, FlagOf flag) {
    // Reduces the group to one choice even if several keys read 1. With the keys 0, 1, 0, 1, 0
    // item 2 wins: its flag is set, the other flags are cleared, and key 4 is written 0 with the
    // rest.
    for (int k = 1; k <= StoreManager::kSkins; ++k) {
        if (PlayerPrefs::GetInt(keys[k - 1], 0) != 1) continue;
        for (int j = 1; j <= StoreManager::kSkins; ++j) {
            flag(j) = j == k;
            if (j != k) PlayerPrefs::SetInt(keys[j - 1], 0);
        }
        return;
    }
}

// The chosen item shows its mark and hides its select button; every other item the other way round.
void ShowChoice(FlagOf flag, const std::vector<Ref<GameObject>>& marks, const std::vector<Ref<GameObject>>& buttons) {
    // If no flag is set, marks and buttons keep the state they have. Otherwise both lists need
    // five entries, because at() throws std::out_of_range on a shorter one.
    for (int k = 1; k <= StoreManager::kSkins; ++k) {
        if (!flag(k)) continue;
        for (int j = 1; j <= StoreManager::kSkins; ++j) marks.at(j - 1)->SetActive(j == k);
        for (int j = 1; j <= StoreManager::kSkins; ++j) buttons.at(j - 1)->SetActive(j != k);
        return;
    }
}

// A select button: its own item is marked at once, the flags and stored keys say only it is chosen.
void Choose(const char* group, int k, const Keys& keys, FlagOf flag, const std::vector<Ref<GameObject>>& marks,
            const std::vector<Ref<GameObject>>& buttons) {
    // The two at() calls come before any flag or key is written, so a list that is too short
    // throws with the choice unchanged.
    buttons.at(k - 1)->SetActive(false);
    marks.at(k - 1)->SetActive(true);
    for (int j = 1; j <= StoreManager::kSkins; ++j) flag(j) = j == k;
    // Leaves exactly one key at 1, so the next MirrorStoredChoice finds this same item and does
    // not undo the choice.
    for (int j = 1; j <= StoreManager::kSkins; ++j) PlayerPrefs::SetInt(keys[j - 1], j == k ? 1 : 0);
    RunEvents::Emit("skin_chosen", {{"group", group}, {"index", k}});
}

}  // namespace

void StoreManager::LoadRubbies() { rubbies = PlayerPrefs::GetInt(kRubbiesKey, 0); }

// Code that changes `rubbies` has to call this afterwards, as the balance in memory does not store
// itself.
void StoreManager::StoreRubbies() { PlayerPrefs::SetInt(kRubbiesKey, rubbies); }

// Returns a reference, so that the helpers can both read and set a flag by number. The range check
// must precede the table access, where k = 0 would read before the first entry.
bool& StoreManager::charFlag(int k) {
    bool* flags[] = {&selectedChar1, &selectedChar2, &selectedChar3, &selectedChar4, &selectedChar5};
    if (k < 1 || k > kSkins) throw std::out_of_range("StoreManager: no creature " + std::to_string(k));
    return *flags[k - 1];
}

bool& StoreManager::objFlag(int k) {
    bool* flags[] = {&selectedObj1, &selectedObj2, &selectedObj3, &selectedObj4, &selectedObj5};
    if (k < 1 || k > kSkins) throw std::out_of_range("StoreManager: no candy skin " + std::to_string(k));
    return *flags[k - 1];
}

void StoreManager::Start() { PanelStartState(); }

// In each group the keys are mirrored before the look is set, so a changed key shows in the same
// refresh.
void StoreManager::Update() {
    RubbiesTextUpdate();
    PrefHandlerChar();
    ButtonsHideShowChar();
    PrefHandlerObj();
    ButtonsHideShowObj();
}

// Sets all six objects whichever tab was open, so it serves both as the start state and as the
// creatures tab's button.
void StoreManager::PanelStartState() {
    charactersSelect->SetActive(true);
    charactersDeSelect->SetActive(false);
    objectsSelect->SetActive(false);
    objectsDeSelect->SetActive(true);
    characterScroll->SetActive(true);
    objectScroll->SetActive(false);
}

void StoreManager::CharactersButton() { PanelStartState(); }

// The exact opposite of PanelStartState for the same six objects; an object added to one tab
// belongs in both methods.
void StoreManager::ObjectsButton() {
    charactersSelect->SetActive(false);
    charactersDeSelect->SetActive(true);
    objectsSelect->SetActive(true);
    objectsDeSelect->SetActive(false);
    objectScroll->SetActive(true);
    characterScroll->SetActive(false);
}

void StoreManager::BackButton() { CUtils::LoadScene("Home", false); }

void StoreManager::RubbiesTextUpdate() { rubbiesText->SetText(std::to_string(rubbies)); }

void StoreManager::PrefHandlerChar() { MirrorStoredChoice(kCharKeys, &StoreManager::charFlag); }

void StoreManager::ButtonsHideShowChar() { ShowChoice(&StoreManager::charFlag, selectedChar, selectChar); }

void StoreManager::PrefHandlerObj() { MirrorStoredChoice(kObjKeys, &StoreManager::objFlag); }

void StoreManager::ButtonsHideShowObj() { ShowChoice(&StoreManager::objFlag, selectedObj, selectObj); }

void StoreManager::SelectChar(int k) {
    Choose("creature", k, kCharKeys, &StoreManager::charFlag, selectedChar, selectChar);
}

void StoreManager::SelectObj(int k) { Choose("candy", k, kObjKeys, &StoreManager::objFlag, selectedObj, selectObj); }

}  // namespace snip
