/*
 * Counts the stars collected in a level and reveals one icon for each. AddStar picks the counter
 * by the mode flags of HomeController, and Count does the rest for either counter.
 */
#include "play/Stars.h"

#include <stdexcept>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/app/RunEvents.h"
#include "framework/Sound.h"
#include "play/HomeController.h"

namespace snip {

void Stars::Awake() { instance = this; }

void Stars::AddStar() {
    if (HomeController::easySelect) Count(numStars, "normal");
    if (HomeController::timeSelect) Count(numStarsTime, "time");
}

void Stars::Count(std::int32_t& counter, const char* mode) {
    // The old count is the index of the icon to show: for the third star n is 2, the counter
    // becomes 3, and icon 2 appears with the Star3 sound.
    std::int32_t n = counter;
    counter = n + 1;
    RunEvents::Emit("star", {{"mode", mode}, {"count", counter}});
    if (n < 0 || static_cast<size_t>(n) >= starObjects.size())
        throw std::out_of_range("Stars: star " + std::to_string(n + 1) + " was collected but the display has only " +
                                std::to_string(starObjects.size()) + " star icons");
    GameObject* icon = starObjects[static_cast<size_t>(n)].operator->();
    icon->SetActive(true);
    if (auto* anim = icon->GetComponent<Animator>()) anim->SetTrigger("show");
    Sound::Others clip = counter == 1 ? Sound::Others::Star1 : counter == 2 ? Sound::Others::Star2 : Sound::Others::Star3;
    Sound::instance->Play(clip);
}

}  // namespace snip
