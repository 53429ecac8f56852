// The computer players' scratch: one planner per strength, made when first
// needed. Nothing in it outlasts a plan, so one workspace serves every
// computer of a match, and a match copied or restored needs none of it.
#pragma once

#include <array>
#include <optional>

#include "bot/BotPilot.h"
#include "bot/BotPlanner.h"
#include "bot/BotStrength.h"

namespace morvane {

class BotWorkspace {
public:
    BotPlanner& plannerFor(BotStrength strength) {
        std::optional<BotPlanner>& planner = planners_[static_cast<int>(strength)];
        if (!planner) planner.emplace(plannerSettingsOf(strength));
        return *planner;
    }

private:
    std::array<std::optional<BotPlanner>, kBotStrengths> planners_;
};

}  // namespace morvane
