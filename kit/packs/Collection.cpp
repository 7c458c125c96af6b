/*
 * Applies the rules for taking characters beyond the fox: the time each needs, the claims already
 * made, the form of names and the making of pet ids. standing and take work out the time left
 * through the same helper, so an item shown as ready is one that take accepts, given a valid id.
 * claim, item and hasSound map a character to its line through Growth::choice, while has and name
 * expect the line itself. carryOver is the second way to a claim, with no waiting time and no
 * name.
 */
#include "packs/Collection.h"

#include "petlife/Growth.h"
#include "platform/SafeText.h"

#include <algorithm>
#include <sodium.h>

namespace pelorix {

namespace {

// In seconds, so 24 hours.
constexpr std::int64_t dragonWithFox = 86400;

// Zero or less means ready. With 86400 needed, a count of -50 is lifted to 0 and leaves 86400,
// while 90000 gives -3600.
std::int64_t secondsLeft(const CollectionItem& item, std::int64_t withFox) {
    return item.withFox - std::max<std::int64_t>(withFox, 0);
}

// Does not depend on the locale and takes the bytes of UTF-8 sequences as they are; std::isspace
// is undefined for negative char values.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The white space the cleaner leaves: the ASCII blanks (its controls are gone by then) and the
// Unicode spaces a name could be padded with.
std::size_t leadingSpace(std::string_view text, bool fromEnd) {
    static constexpr std::string_view wide[] = {"\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003",
                                                "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009",
                                                "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000"};
    // Counts bytes, not characters, and grows until the chosen end shows no space: one blank
    // followed by U+2003 gives 1 + 3 = 4.
    std::size_t cut = 0;
    for (;;) {
        std::string_view rest = fromEnd ? text.substr(0, text.size() - cut) : text.substr(cut);
        if (rest.empty()) return cut;
        if (isSpace(fromEnd ? rest.back() : rest.front())) {
            ++cut;
            continue;
        }
        std::size_t step = 0;
        for (auto space : wide)
            if (fromEnd ? rest.ends_with(space) : rest.starts_with(space)) step = space.size();
        if (step == 0) return cut;
        // Steps over the whole sequence, so no character is cut in half.
        cut += step;
    }
}

} // namespace

bool Claims::has(std::string_view line) const {
    return taken.find(std::string(line)) != taken.end();
}

// The pointer leads into taken. Adding other claims leaves it valid, as map nodes stay put, but it
// ends with its entry.
const Claim* Claims::claim(std::string_view character) const {
    const auto found = taken.find(Growth::choice(character));
    return found == taken.end() ? nullptr : &found->second;
}

bool Claims::take(const CollectionItem& item, std::string_view name, std::int64_t withFox, std::string_view day,
                  std::string_view id) {
    // The has test protects the first claim's pet id and day, which the assignment below would
    // overwrite.
    if (has(item.line) || secondsLeft(item, withFox) > 0 || !PetID::isValid(id)) return false;
    taken[item.line] = Claim{item.line, std::string(id), clean(name), std::string(day)};
    return true;
}

void Claims::name(std::string_view line, std::string_view newName) {
    const auto found = taken.find(std::string(line));
    if (found != taken.end()) found->second.name = clean(newName);
}

bool Claims::carryOver(std::string_view character, const Growth& growth, std::string_view day,
                       const std::function<std::string()>& id) {
    // The tests come in this order so that no id is drawn for a dragon already claimed or never
    // grown.
    if (has("dragon")) return false;
    const auto progress = growth.progress.find("dragon");
    const bool grown =
        Growth::choice(character) == "dragon" || (progress != growth.progress.end() && progress->second.care > 0);
    if (!grown || !id) return false;
    auto petId = id();
    // PetID::make gives the empty text when it has no random source; the dragon then stays
    // unclaimed and a later call can try again.
    if (!PetID::isValid(petId)) return false;
    taken["dragon"] = Claim{"dragon", std::move(petId), std::nullopt, std::string(day)};
    return true;
}

std::optional<std::string> Claims::clean(std::string_view name) {
    // The limit still counts blanks at the ends: a cut of 24 characters that begins with three
    // blanks keeps 21 at most. ClaimsFile compares a stored name with its cleaned form, so
    // cleaning a cleaned name must change nothing.
    std::string cut = SafeText::clean(name, nameLimit);
    std::string_view view = cut;
    view.remove_prefix(leadingSpace(view, false));
    // Measured on the view already shortened. An all-blank name is empty by now, so the same bytes
    // are not removed twice.
    view.remove_suffix(leadingSpace(view, true));
    if (view.empty()) return std::nullopt;
    return std::string(view);
}

const std::vector<CollectionItem>& PetCollection::items() {
    static const std::vector<CollectionItem> all{{"dragon", dragonWithFox}};
    return all;
}

const std::vector<UpcomingCharacter>& PetCollection::upcoming() {
    static const std::vector<UpcomingCharacter> all{{"fat_cat"}, {"trash_ceo"}, {"chaotic_goose"}};
    return all;
}

std::optional<CollectionItem> PetCollection::item(std::string_view character) {
    const auto line = Growth::choice(character);
    for (const auto& item : items())
        if (item.line == line) return item;
    return std::nullopt;
}

PetCollection::Standing PetCollection::standing(const CollectionItem& item, const Claims& claims,
                                                std::int64_t withFox) {
    // Comes before the time, since a carried-over dragon can be taken with too few seconds with
    // the fox.
    if (claims.has(item.line)) return {Standing::Kind::taken, 0};
    const auto left = secondsLeft(item, withFox);
    if (left <= 0) return {Standing::Kind::ready, 0};
    return {Standing::Kind::waiting, left};
}

namespace PetID {

std::string make(const std::function<std::uint32_t()>& random) {
    std::string id;
    for (int i = 0; i < 8; ++i) {
        // The hyphen goes in ahead of the fifth symbol, which gives the nine characters isValid
        // asks for. A draw of 33 picks index 1, the symbol '1'.
        if (i == 4) id += '-';
        // 32 divides 2^32, so keeping the low five bits takes every symbol equally often.
        id += alphabet[random() % alphabet.size()];
    }
    return id;
}

std::string make() {
    // Without a working random source no id is made: the empty text is no pet id, so nothing
    // is claimed with a guessable one.
    if (sodium_init() < 0) return {};
    // sodium_init may be called for each id; it returns 1, not an error, once the library is set
    // up.
    return make([] { return randombytes_random(); });
}

bool isValid(std::string_view id) {
    // The size is tested first, so that index 4 exists. Lower case and the letters I, L, O and U
    // fail below, as the alphabet lacks them.
    if (id.size() != 9 || id[4] != '-') return false;
    for (std::size_t i = 0; i < id.size(); ++i)
        if (i != 4 && alphabet.find(id[i]) == std::string_view::npos) return false;
    return true;
}

} // namespace PetID

namespace CharacterFacts {

const std::set<std::string>& voiced() {
    static const std::set<std::string> lines{"fox"};
    return lines;
}

int levels(std::string_view character) {
    const auto* line = Growth::line(character);
    // A character without a line counts as having a single level.
    return line ? static_cast<int>(line->stages.size()) : 1;
}

bool hasSound(std::string_view character) {
    return voiced().count(Growth::choice(character)) > 0;
}

} // namespace CharacterFacts

} // namespace pelorix
