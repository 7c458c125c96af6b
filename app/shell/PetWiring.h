#pragma once
// The pet controller the app model runs and the wiring between the two: a new pet at each start
// (the one before waits, retired, until its own start answers, then goes), what the model tells the
// pet (the profile's settings, being held, the system's state), and the hooks the pet calls back
// with what happened on the desktop (ready, its state, its needs, care, its time), together with
// what the friend's side asks of the pet and hears from it.
//
// Owned by AppModel; the windows reach the pet through `AppModel::pet()`. Main-thread only.
#include "shell/PetControl.h"
#include "storage/Profile.h"

#include <memory>
#include <vector>

namespace pelorix {

class AppModel;

class PetWiring {
  public:
    explicit PetWiring(AppModel& model) : model_(model) {}
    PetWiring(const PetWiring&) = delete;
    PetWiring& operator=(const PetWiring&) = delete;

    // The pet on the desktop now; none before the first start or when none could be made.
    PetControl* pet() const { return pet_.get(); }

  private:
    friend class AppModel;

    // A new pet for the run's options; none: it could not be made.
    PetControl* make();
    // What the model tells a pet before it starts: the profile's settings and its own state.
    void configure(PetControl& pet);
    // The system-state watcher and the pet's hooks report to the model.
    void wire(PetControl& pet);
    // What the friend's side asks of the pet, and what the pet tells it.
    void wireTogether(PetControl& pet);
    void start(PetControl& pet);
    void started(PetControl* pet, bool started);
    // A setting of the profile changed: the pet is brought in line with it.
    void apply(const Profile& old);
    // Tears down the pet now, so that a failed scene starts again with a new one.
    void discard();
    // At the model's end: every pet, the retired ones too, is torn down.
    void discardAll();
    void retire(std::unique_ptr<PetControl> pet);

    AppModel& model_;
    std::unique_ptr<PetControl> pet_;
    // Earlier pets whose start has not answered yet; each is discarded when it does.
    std::vector<std::unique_ptr<PetControl>> retired_;
};

} // namespace pelorix
