#pragma once

namespace Tarvic::Core::Model {
class GameModel;
}

namespace Tarvic::Bench {

// A game some hours in: a dozen technologies and four buildings finished,
// records in every status, a research, a construction, an upgrade and two
// trips running (too long to end while measured), three events active and a
// growing population (income 19), so there is a balance to predict. The
// repository's events pool must be built.
void MakeMidGame(Core::Model::GameModel& model);

}  // namespace Tarvic::Bench
