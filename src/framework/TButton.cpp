/*
 * Both ways of changing the state store `isOn` first and then call UpdateImage, which looks up the
 * Image anew on each call.
 */
#include "framework/TButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace snip {

void TButton::SetIsOn(bool value) {
    isOn = value;
    UpdateImage();
}

void TButton::Toggle() {
    isOn = !isOn;
    UpdateImage();
}

void TButton::UpdateImage() {
    Image* image = GetComponent<Image>();
    if (!image) throw NullReferenceError("The TButton of '" + name() + "' has no Image to show its state");
    image->sprite = isOn ? on : off;
}

}  // namespace snip
