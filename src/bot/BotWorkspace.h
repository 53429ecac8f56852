// The computer players' scratch: one planner per strength, made when first
// needed. Nothing in it outlasts a plan, so one workspace serves every
// computer of a match, and a match copied or restored needs none of it.
// The planners (some 20 KB each) live apart, so that an empty workspace
// costs next to nothing: a rollback session makes one for every world of
// its ring when a match starts online.
#pragma once

#include <array>
#include <memory>

#include "bot/BotPilot.h"
#include "bot/BotPlanner.h"
#include "bot/BotStrength.h"

namespace morvane {

class BotWorkspace {
public:
    BotPlanner& plannerFor(BotStrength strength) {
        std::unique_ptr<BotPlanner>& planner = planners_[static_cast<int>(strength)];
        if (!planner) planner = std::make_unique<BotPlanner>(plannerSettingsOf(strength));
        return *planner;
    }

private:
    std::array<std::unique_ptr<BotPlanner>, kBotStrengths> planners_;
};

}  // namespace morvane
