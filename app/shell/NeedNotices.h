#pragma once
// The texts of a need's notification and the teller the app model hands them to. Plain C++: the
// words and their escaping are tested without a bus.
#include "petlife/Needs.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix {

namespace NeedNotices {

// "hunger", "energy", …: the need's word in its notification's identifier.
std::string_view kindWord(Need need);
// "need-hunger": at most one notification per identifier is shown.
std::string identifier(Need need);
// The pet's name followed by the need's ending; an empty name is "Pelorix". The name is plain text.
std::string title(Need need, std::string_view petName);
std::string body();
// The text with the notification body's markup characters written as entities, so that whatever
// it holds shows as typed.
std::string escaped(std::string_view text);

} // namespace NeedNotices

// Posts and withdraws need notifications. The app model owns one for the life of the process.
class NeedTeller {
  public:
    virtual ~NeedTeller() = default;
    // Answers (later, on the main thread) whether notifications can be shown at all.
    virtual void askPermission(std::function<void(bool granted)> answer) = 0;
    // Posts the need's notification, taking the place of the one shown for it.
    virtual void tell(Need need, const std::string& petName, bool sound) = 0;
    // Withdraws the needs' notifications; nothing when none was posted.
    virtual void clear(const std::vector<Need>& needs) = 0;
};

} // namespace pelorix
