#pragma once

namespace Tarvic::Core::Model {

class BuildingUpgrade;

// Argument of BuildingUpgrade::BuildingUpgradeStatusChanged.
class BuildingUpgradeEventAgrs {
public:
    BuildingUpgrade* upgrade = nullptr;
};

}  // namespace Tarvic::Core::Model
