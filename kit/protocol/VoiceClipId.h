#pragma once
// The one rule for voice clip ids. The stage names a clip in its "voice" message and the shell plays
// the recording of that name, so both sides must agree on which texts are ids at all.
#include <string_view>

namespace pelorix::Brain::Voice {

// "voice.", a language ("en", "tr", "ja", "de", "es", or "x" for a sound that is no line), one or
// more name parts, and a number, all separated by single dots: at most 40 bytes. The first name
// part begins with a letter a to z; name parts hold only a to z and 0 to 9 and are never empty, so
// "voice.en.a..1" is refused. Ids are ASCII, so bytes and UTF-16 units count alike.
bool isClipId(std::string_view id);

} // namespace pelorix::Brain::Voice
