#pragma once
// What flight needs of the character: whether it flies at all.
namespace pelorix::Brain::Flight {

struct AirSetup {
    bool flies = false;
};

} // namespace pelorix::Brain::Flight
