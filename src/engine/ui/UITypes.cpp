/*
 * Tells the registry which interface component types exist and which of their members data can
 * set, each under a text name. Two templates supply the members that Image and Text share through
 * Graphic, and Button and Toggle through Selectable, so those names are written once. Most members
 * are bound directly, while interactable and isOn go through a getter and a setter. The names are
 * the data's vocabulary: renaming one here cuts it off from data that still uses the old name.
 */
#include "engine/ui/UITypes.h"

#include "engine/data/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace snip {

namespace {

// The builder is typed by the concrete component, so this is a template: T is Image or Text here,
// while the member pointers belong to Graphic, from which T has to derive.
template <class T>
void GraphicFields(TypeBuilder<T>& b) {
    b.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

template <class T>
void SelectableFields(TypeBuilder<T>& b) {
    // Bound as a property so that a value from the data passes through SetInteractable instead of
    // being written straight into a member.
    b.Property("interactable", &Selectable::interactable, &Selectable::SetInteractable)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("normalColor", &Selectable::normalColor)
        .Field("pressedColor", &Selectable::pressedColor)
        .Field("disabledColor", &Selectable::disabledColor)
        .Field("pressedSprite", &Selectable::pressedSprite)
        .Field("disabledSprite", &Selectable::disabledSprite);
}

}  // namespace

void RegisterUITypes(Registry& r) {
    r.Add<Canvas>()
        .Field("renderMode", &Canvas::renderMode)
        .Field("renderCamera", &Canvas::renderCamera)
        .Field("planeDistance", &Canvas::planeDistance)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("sortingOrder", &Canvas::sortingOrder);
    r.Add<RectTransform>()
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .Field("anchoredPosition", &RectTransform::anchoredPosition);
    // Registered without fields: the data can name the type but sets nothing on it.
    r.Add<RectMask2D>();

    // The builder is kept in a variable because the shared fields are added by a separate call
    // before the type's own.
    auto image = r.Add<Image>();
    GraphicFields(image);
    image.Field("sprite", &Image::sprite)
        .Field("imageType", &Image::type)  // "type" names the component itself in the data
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise);

    auto text = r.Add<Text>();
    GraphicFields(text);
    text.Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("font", &Text::font);

    auto button = r.Add<Button>();
    SelectableFields(button);
    button.Field("onClick", &Button::onClick);

    auto toggle = r.Add<Toggle>();
    SelectableFields(toggle);
    toggle.Property("isOn", &Toggle::isOn, &Toggle::SetIsOnWithoutNotify)
        .Field("graphic", &Toggle::graphic)
        .Field("onValueChanged", &Toggle::onValueChanged);

    r.Add<ScrollRect>()
        .Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("movementType", &ScrollRect::movementType)
        .Field("elasticity", &ScrollRect::elasticity)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Field("onValueChanged", &ScrollRect::onValueChanged);
}

}  // namespace snip
