#pragma once
// The heap's freed pages, given back to the system. Starting the pet reads the character's model, its
// pictures and the brain's data on worker threads; what they leave freed stays in those threads'
// heaps, resident, until handed back (14 MB of an awake pet's 194).
namespace pelorix::FreedMemory {

// Hands every heap's free pages back to the system; takes a few milliseconds.
void giveBack();

} // namespace pelorix::FreedMemory
