#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "engine/app/RunEvents.h"
#include "engine/data/Json.h"

namespace snip {
namespace {

// Plain fields keep their JSON kind: integers stay integers, sizes unsigned, text strings.
TEST(RunEventsTest, PlainFieldsArriveAsTheirJsonKinds) {
    std::string name;
    nlohmann::json got;
    auto id = RunEvents::stream().Add([&](const std::string& n, const nlohmann::json& f) {
        name = n;
        got = f;
    });
    const char* mode = "time";
    RunEvents::Emit("probe", {{"level", 3}, {"won", true}, {"x", 1.5f}, {"mode", mode},
                              {"rope", std::string("left")}, {"count", std::size_t{7}}});
    EXPECT_EQ(name, "probe");
    EXPECT_EQ(got, nlohmann::json::parse(R"({"level": 3, "won": true, "x": 1.5, "mode": "time", "rope": "left",
                                              "count": 7})"));
    EXPECT_TRUE(got["level"].is_number_integer());
    EXPECT_TRUE(got["won"].is_boolean());
    EXPECT_TRUE(got["x"].is_number_float());
    EXPECT_TRUE(got["count"].is_number_unsigned());

    // A JSON value is still taken as it is; no fields give an empty object.
    RunEvents::Emit("nested", nlohmann::json{{"stars", {1, 2}}});
    EXPECT_EQ(got, nlohmann::json::parse(R"({"stars": [1, 2]})"));
    RunEvents::Emit("bare");
    EXPECT_EQ(name, "bare");
    EXPECT_EQ(got, nlohmann::json::object());
    RunEvents::stream().Remove(id);
}

}  // namespace
}  // namespace snip
