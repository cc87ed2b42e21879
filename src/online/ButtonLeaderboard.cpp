/*
 * Plays the default button sound if Sound exists, then asks the shared LeaderBoard to show itself.
 */
#include "online/ButtonLeaderboard.h"

#include "framework/Sound.h"
#include "online/LeaderBoard.h"

namespace snip {

void ButtonLeaderboard::OnClick() {
    if (Sound::instance) Sound::instance->PlayButton(Sound::Button::Default);
    LeaderBoard::_instance->showLeaderboard();
}

}  // namespace snip
