// The JSON library, with the members of the JSON value compiled once for the whole
// program (in Codec.cpp) instead of once in every unit that uses them. Include this
// instead of <nlohmann/json.hpp>; most code takes engine/data/Codec.h.
#pragma once
#include <nlohmann/json.hpp>

extern template class nlohmann::basic_json<>;
