#pragma once
// The two parts of a scene. Every loop over a scene's roles goes lead first.
#include <array>
#include <optional>
#include <string_view>

namespace pelorix::Brain::Scenes {

enum class Role { lead, follow };

inline constexpr std::array<Role, 2> roles{Role::lead, Role::follow};

constexpr std::string_view rawValue(Role role) { return role == Role::lead ? "lead" : "follow"; }
constexpr Role other(Role role) { return role == Role::lead ? Role::follow : Role::lead; }

} // namespace pelorix::Brain::Scenes
