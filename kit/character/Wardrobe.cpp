/*
 * Reads outfit JSON into items, packs and fits, works out which worn items a character shows, and
 * does the matrix arithmetic that seats a model on a bone. Raw holds the decoded value.
 * readOutfits has to run before readPacks, which accepts an item id only if it belongs to one of
 * the items passed to it. wornOn pairs an item with its fit for one character, and mountMatrix
 * turns such a fit into a matrix. Matrices are stored column after column, so entries 12 to 14
 * hold the translation.
 */
#include "character/Wardrobe.h"

#include "platform/JSONText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace pelorix::Brain::Wardrobe {
namespace {

using Json = nlohmann::json;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double pi = 3.141592653589793;

using JSONText::member;

std::optional<std::string> string(const Json* value) {
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

std::optional<double> finiteNumber(const Json* value) {
    if (!value || !value->is_number()) return std::nullopt;
    double n = value->get<double>();
    if (!std::isfinite(n)) return std::nullopt;
    return n;
}

// The limit is inclusive and applies to each component: with a limit of 1, [0, -1, 1] passes while
// [0, 1.01, 0] is refused, as is an array of two or four numbers.
std::optional<Vec3> vector(const Json* value, double limit) {
    if (!value || !value->is_array() || value->size() != 3) return std::nullopt;
    std::array<double, 3> v{};
    for (std::size_t i = 0; i < 3; ++i) {
        auto n = finiteNumber(&(*value)[i]);
        if (!n || !(std::fabs(*n) <= limit)) return std::nullopt;
        v[i] = *n;
    }
    return Vec3{v[0], v[1], v[2]};
}

// A missing turn means no rotation, but a turn that is present and malformed refuses the whole
// fit. Size must be above 0 and at most 1; a size of 0 would squash the mounted model to a point.
std::optional<Fit> fitOf(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    auto at = vector(member(value, "at"), 1);
    auto size = finiteNumber(member(value, "size"));
    if (!at || !size || !(std::fabs(*size) <= 1 && *size > 0)) return std::nullopt;
    Vec3 turn{0, 0, 0};
    if (const Json* t = member(value, "turn")) {
        auto v = vector(t, 180);
        if (!v) return std::nullopt;
        turn = *v;
    }
    return Fit{*at, turn, *size};
}

// An index past the end of a short matrix answers NaN instead of reading outside the vector. In
// invertAffine a NaN in the 3 × 3 part spreads into the determinant, which is then refused.
double at(const Matrix& m, std::size_t i) {
    return i < m.size() ? m[i] : nan;
}

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

Raw::Raw(nlohmann::json value) : value_(std::make_shared<const nlohmann::json>(std::move(value))) {}

// A default-constructed Raw owns no value and answers a shared null. It is static because a
// reference is returned, which must outlive the call.
const nlohmann::json& Raw::json() const {
    static const nlohmann::json null;
    return value_ ? *value_ : null;
}

bool operator==(const Raw& a, const Raw& b) {
    return a.json() == b.json();
}

std::optional<Raw> Raw::parse(std::string_view bytes) {
    auto value = JSONText::parseJson(bytes);
    if (!value) return std::nullopt;
    return Raw(std::move(*value));
}

// The library keeps signed, unsigned and floating numbers as separate types; they fold into one
// kind here, so 1 and 1.5 are both numbers.
Raw::Kind Raw::kind() const {
    switch (json().type()) {
    case Json::value_t::boolean:
        return Kind::boolean;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return Kind::number;
    case Json::value_t::string:
        return Kind::string;
    case Json::value_t::array:
        return Kind::array;
    case Json::value_t::object:
        return Kind::object;
    default:
        return Kind::null;
    }
}

// The member is copied into a Raw of its own, so the result stays valid after its parent is gone,
// at the cost of copying the whole subtree on each lookup.
std::optional<Raw> Raw::operator[](std::string_view key) const {
    const Json* found = member(json(), key);
    if (!found) return std::nullopt;
    return Raw(*found);
}

// Accepts 1 to 32 ASCII characters starting with a lowercase letter: "hat_2" passes, while "2hat",
// "_hat" and "Hat" fail.
bool isIdentifier(std::string_view text) {
    if (text.empty() || text.size() > 32) return false;
    if (!(text[0] >= 'a' && text[0] <= 'z')) return false;
    for (char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

std::optional<Fit> readFit(const std::optional<Raw>& raw) {
    if (!raw) return std::nullopt;
    return fitOf(raw->json());
}

std::vector<Item> readOutfits(const std::optional<Raw>& raw) {
    std::vector<Item> items;
    if (!raw) return items;
    const Json* outfits = member(raw->json(), "outfits");
    if (!outfits || !outfits->is_array()) return items;
    std::size_t examined = 0;
    for (const auto& entry : *outfits) {
        // The cap counts entries looked at, not items kept: the loop ends after maxItems entries
        // even if many of them were skipped.
        if (examined++ >= maxItems) break;
        if (!entry.is_object()) continue;
        auto id = string(member(entry, "id"));
        auto slot = string(member(entry, "slot"));
        auto pointName = string(member(entry, "point"));
        if (!id || !isIdentifier(*id)) continue;
        // The first accepted entry keeps an id. An entry dropped for a bad slot or point does not
        // reserve its id, so a later one can still claim it.
        if (std::any_of(items.begin(), items.end(), [&](const Item& item) { return item.id == *id; }))
            continue;
        if (!slot || std::find(slots.begin(), slots.end(), *slot) == slots.end()) continue;
        auto point = pointName ? fromRaw<Point>(*pointName) : std::nullopt;
        if (!point) continue;
        Item item{*id, *slot, *point, {}};
        // A bad fit costs the item only that character. The item stays even with no fits at all,
        // so packs can still name it, while wornOn passes over it.
        if (const Json* fits = member(entry, "fits"); fits && fits->is_object())
            for (auto it = fits->begin(); it != fits->end(); ++it)
                if (isIdentifier(it.key()))
                    if (auto fit = fitOf(it.value())) item.fits[it.key()] = *fit;
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<Pack> readPacks(const std::optional<Raw>& raw, const std::vector<Item>& items) {
    std::vector<Pack> packs;
    if (!raw) return packs;
    const Json* list = member(raw->json(), "packs");
    if (!list || !list->is_array()) return packs;
    auto isItem = [&](const std::string& id) {
        return std::any_of(items.begin(), items.end(), [&](const Item& item) { return item.id == id; });
    };
    std::size_t examined = 0;
    for (const auto& entry : *list) {
        if (examined++ >= maxPacks) break;
        if (!entry.is_object()) continue;
        auto id = string(member(entry, "id"));
        if (!id || !isIdentifier(*id) || isItem(*id)) continue;
        if (std::any_of(packs.begin(), packs.end(), [&](const Pack& pack) { return pack.id == *id; }))
            continue;
        Pack pack;
        pack.id = *id;
        if (const Json* ids = member(entry, "items"); ids && ids->is_array())
            for (const auto& element : *ids)
                if (element.is_string() && isItem(element.get<std::string>()) &&
                    !contains(pack.items, element.get<std::string>()))
                    pack.items.push_back(element.get<std::string>());
        // Counted after unknown and repeated ids are dropped: if only "hat" is an item, ["hat",
        // "hat", "gone"] leaves one entry and the pack is skipped.
        if (pack.items.size() < 2) continue;
        auto count = static_cast<double>(pack.items.size());
        auto bonus = finiteNumber(member(entry, "bonus"));
        // A whole number is held between 2 and the item count; anything else means the full set.
        // With three items, 1 becomes 2, 7 becomes 3, and 2.5 or a missing bonus gives 3. Clamping
        // as a double first keeps a huge value from overflowing the int.
        if (bonus && std::floor(*bonus) == *bonus)
            pack.bonus = static_cast<int>(std::min(count, std::max(2.0, *bonus)));
        else
            pack.bonus = static_cast<int>(pack.items.size());
        if (auto gift = string(member(entry, "gift")); gift && contains(pack.items, *gift)) pack.gift = *gift;
        packs.push_back(std::move(pack));
    }
    return packs;
}

// The first id in worn order that has a fit for this character takes its slot. With cap and crown
// both on "head", cap shows; if cap has no fit for the character, crown does. The result follows
// the order of slots, not of worn.
std::vector<Worn> wornOn(const std::vector<Item>& items, const std::vector<std::string>& worn,
                         std::string_view character) {
    std::array<std::optional<Worn>, slots.size()> bySlot;
    for (const auto& id : worn) {
        auto item = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.id == id; });
        if (item == items.end()) continue;
        auto fit = item->fits.find(std::string(character));
        if (fit == item->fits.end()) continue;
        auto slot = std::find(slots.begin(), slots.end(), item->slot);
        if (slot == slots.end()) continue;
        auto& place = bySlot[static_cast<std::size_t>(slot - slots.begin())];
        if (!place) place = Worn{*item, fit->second};
    }
    std::vector<Worn> result;
    for (auto& place : bySlot)
        if (place) result.push_back(std::move(*place));
    return result;
}

// True when the change lifts a pack from below its bonus to at least that many. With a bonus of 3,
// going from a, b to a, b, c counts; adding d to a, b, c does not, since the bonus was already
// reached.
bool setMade(const std::vector<Pack>& packs, const std::vector<std::string>& before,
             const std::vector<std::string>& after) {
    std::vector<std::string> added;
    for (const auto& id : after)
        if (!contains(before, id)) added.push_back(id);
    for (const auto& pack : packs) {
        auto countIn = [&](const std::vector<std::string>& list) {
            return std::count_if(list.begin(), list.end(),
                                 [&](const std::string& id) { return contains(pack.items, id); });
        };
        auto n = countIn(after), p = countIn(before);
        // The counts include repeated ids, so going from a to a, a raises the count without
        // putting on anything new. Requiring a newly added member rules that out.
        bool fresh = std::any_of(added.begin(), added.end(),
                                 [&](const std::string& id) { return contains(pack.items, id); });
        if (n >= pack.bonus && p < pack.bonus && fresh) return true;
    }
    return false;
}

// Scales evenly, turns about x, then y, then z, and finally moves; place itself is not scaled.
// With a turn of 90 about z and size 2, the point (1, 0, 0) lands at (0, 2, 0) plus place.
Matrix compose(const Vec3& turn, double size, const Vec3& place) {
    double rx = turn.x * pi / 180, ry = turn.y * pi / 180, rz = turn.z * pi / 180;
    double cx = std::cos(rx), sx = std::sin(rx), cy = std::cos(ry), sy = std::sin(ry), cz = std::cos(rz),
           sz = std::sin(rz);
    double s = size;
    return Matrix{cy * cz * s,
                  cy * sz * s,
                  -sy * s,
                  0,
                  (sx * sy * cz - cx * sz) * s,
                  (sx * sy * sz + cx * cz) * s,
                  cy * sx * s,
                  0,
                  (cx * sy * cz + sx * sz) * s,
                  (cx * sy * sz - sx * cz) * s,
                  cy * cx * s,
                  0,
                  place.x,
                  place.y,
                  place.z,
                  1};
}

std::optional<Matrix> invertAffine(const Matrix& m) {
    double m0 = at(m, 0), m1 = at(m, 1), m2 = at(m, 2);
    double m4 = at(m, 4), m5 = at(m, 5), m6 = at(m, 6);
    double m8 = at(m, 8), m9 = at(m, 9), m10 = at(m, 10);
    double det = m0 * (m5 * m10 - m6 * m9) - m4 * (m1 * m10 - m2 * m9) + m8 * (m1 * m6 - m2 * m5);
    // A flat or NaN matrix has no usable inverse. The determinant grows with the cube of an even
    // scale, so a scale of 0.00005 gives 1.25e-13 and is refused too.
    if (!std::isfinite(det) || std::fabs(det) < 1e-12) return std::nullopt;
    double inv = 1 / det;
    // The inverse of the 3 × 3 part, stored column after column like the matrix.
    double i0 = (m5 * m10 - m6 * m9) * inv;
    double i1 = (m2 * m9 - m1 * m10) * inv;
    double i2 = (m1 * m6 - m2 * m5) * inv;
    double i4 = (m6 * m8 - m4 * m10) * inv;
    double i5 = (m0 * m10 - m2 * m8) * inv;
    double i6 = (m2 * m4 - m0 * m6) * inv;
    double i8 = (m4 * m9 - m5 * m8) * inv;
    double i9 = (m1 * m8 - m0 * m9) * inv;
    double i10 = (m0 * m5 - m1 * m4) * inv;
    double tx = at(m, 12), ty = at(m, 13), tz = at(m, 14);
    return Matrix{i0,
                  i1,
                  i2,
                  0,
                  i4,
                  i5,
                  i6,
                  0,
                  i8,
                  i9,
                  i10,
                  0,
                  -(i0 * tx + i4 * ty + i8 * tz),
                  -(i1 * tx + i5 * ty + i9 * tz),
                  -(i2 * tx + i6 * ty + i10 * tz),
                  1};
}

// The product applies b first and then a, so the order of the arguments matters.
Matrix multiply(const Matrix& a, const Matrix& b) {
    Matrix product(16, 0.0);
    for (std::size_t j = 0; j < 4; ++j)
        for (std::size_t i = 0; i < 4; ++i) {
            double sum = 0;
            for (std::size_t k = 0; k < 4; ++k)
                sum += at(a, 4 * k + i) * at(b, 4 * j + k);
            product[4 * j + i] = sum;
        }
    return product;
}

std::optional<Matrix> mountMatrix(const Matrix& rest, double height, const Fit& fit) {
    auto inverse = invertAffine(rest);
    if (!inverse) return std::nullopt;
    // The offset is added to the bone's rest position along the axes of the space rest maps into,
    // not the bone's own. With height 2, an offset of 0.1 and a bone at 1.5, the item sits at 1.7.
    // Multiplying by the inverse of rest makes the result relative to the bone, so rest times this
    // matrix gives back exactly that placement.
    Vec3 place{height * fit.at.x + at(rest, 12), height * fit.at.y + at(rest, 13),
               height * fit.at.z + at(rest, 14)};
    return multiply(*inverse, compose(fit.turn, height * fit.size, place));
}

} // namespace pelorix::Brain::Wardrobe
