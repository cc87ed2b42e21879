/*
 * Reads event bindings from JSON, fires them and writes them back, checking how a target and a
 * method name become a call on a component. Load gives a target the id 7, reads the bindings and
 * resolves the references last, so each binding ends up pointing at the component that has the
 * method. UiProbe records the calls and the tests read its counters. Faulty JSON must throw
 * LoadError with file and path, while a binding built in code with a missing method logs an error
 * and returns false.
 */
#include "engine/ui/MethodBinding.h"

#include <gtest/gtest.h>

#include "UITestScene.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/UITypes.h"

namespace snip::uitest {
namespace {

class UIBinding : public UIScene {
protected:
    void SetUp() override {
        UIScene::SetUp();
        controller = scene().CreateObject("Controller");
        controller->AddComponent<Image>();  // a component without the method comes first
        probe = controller->AddComponent<UiProbe>();
    }
    /// Reads `json` (an array of bindings) with the id 7 naming `target`, resolving references.
    BindingEvent<> Load(const std::string& json, Object* target) {
        BindingEvent<> e;
        ReadContext ctx("menu.json");
        ctx.DefineId(7, target);
        // The scope supplies the first part of error paths, so a fault in the first binding's
        // target is reported at /onClick/0/target.
        auto scope = ctx.At("onClick");
        Codec<BindingEvent<>>::Read(Json::parse(json), e, ctx);
        ctx.ResolveRefs();
        return e;
    }
    GameObject* controller = nullptr;
    UiProbe* probe = nullptr;
};

TEST_F(UIBinding, AnObjectTargetFindsTheComponentWithTheMethodAndRoundTrips) {
    BindingEvent<> e = Load(R"([{"target": {"ref": 7}, "method": "OnButtonClick", "argument": 4}])", controller);
    ASSERT_EQ(e.bindings.size(), 1u);
    // The JSON names the controller, yet the resolved target is the component: Image was added
    // first and lacks the method, so the search has to go on to UiProbe.
    EXPECT_EQ(e.bindings[0].target.get(), probe);
    e.Invoke(nullptr, "onClick");
    EXPECT_EQ(probe->lastArg, 4);

    WriteContext w;
    // The binding now points at the component, so the id is given to probe and not to the
    // controller. Ids are written as strings: the number 7 that was read comes back as "7".
    w.ids[probe] = "7";
    EXPECT_EQ(Codec<BindingEvent<>>::Write(e, w),
              Json::parse(R"([{"target": {"ref": "7"}, "method": "OnButtonClick", "argument": 4}])"));
}

TEST_F(UIBinding, BadBindingsAreLoadErrorsWithTheirPath) {
    struct Case {
        const char* json;
        const char* path;
        const char* message;
    };
    const Case cases[] = {
        {R"([{"target": {"ref": 7}, "method": "OnButtonClik"}])", "/onClick/0/target",
         "no component of 'Controller' has a bindable method \"OnButtonClik\""},
        {R"([{"target": {"ref": 7}, "method": "OnButtonClick", "argument": "three"}])", "/onClick/0/argument",
         "takes an integer, got \"three\""},
        {R"([{"target": {"ref": 7}, "method": "Boom", "argument": 1}])", "/onClick/0/argument",
         "takes no argument"},
        {R"([{"target": {"ref": 8}, "method": "Boom"}])", "/onClick/0/target", "no object or component has the id 8"},
        {R"([{"method": "Boom"}])", "/onClick/0", "needs a \"target\""},
        {R"([{"target": {"ref": 7}, "method": "Boom", "args": 1}])", "/onClick/0", "unknown key \"args\""},
    };
    for (const Case& c : cases) {
        try {
            Load(c.json, controller);
            // Reached only when Load returns normally; without it, bad JSON that was accepted
            // would pass unnoticed.
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const LoadError& e) {
            EXPECT_EQ(e.file(), "menu.json");
            EXPECT_EQ(e.path(), c.path) << c.json;
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(UIBinding, ACodeMadeBindingToAnUnknownMethodLogsTheObject) {
    // Filled in directly, this binding skips the lookup done on loading, so the wrong name first
    // shows at Invoke.
    MethodBinding b{probe, "Missing", Json()};
    LogCapture log;
    EXPECT_FALSE(b.Invoke());
    EXPECT_EQ(log.Count(LogLevel::Error, "UiProbe on 'Controller' has no bindable method \"Missing\""), 1)
        << log.Dump();
}

TEST_F(UIBinding, ButtonFieldsLoadThroughTheRegistry) {
    RegisterUITypes(Registry::Get());
    const TypeInfo* info = Registry::Get().Find("Button");
    ASSERT_NE(info, nullptr);
    auto* button = scene().CreateObject("Next")->AddComponent<Button>();
    ReadContext ctx("menu.json");
    ctx.DefineId(7, probe);
    // Each field is read through its registered entry, looked up by name. The binding's target is
    // an id until ResolveRefs runs, so the click has to come after that.
    info->FindField("interactable")->read(*button, Json(false), ctx);
    info->FindField("onClick")->read(*button, Json::parse(R"([{"target": {"ref": 7}, "method": "OnButtonClick"}])"),
                                     ctx);
    ctx.ResolveRefs();
    EXPECT_FALSE(button->interactable());
    ASSERT_EQ(button->onClick.bindings.size(), 1u);
    // The load switched the button off, so it is switched on again before the click.
    button->SetInteractable(true);
    button->Click();
    EXPECT_EQ(probe->clicks, 1);
    EXPECT_EQ(probe->lastArg, 0);  // no argument given: the int's default
}

}  // namespace
}  // namespace snip::uitest
