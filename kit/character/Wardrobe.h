#pragma once
// Outfits on the body: the items and packs of the stage's outfits file, which of the worn items a
// character shows (one per slot), whether a change completes a pack's set, and the matrix that mounts
// an item's model on its bone. The readers are lenient: a bad entry is skipped, the rest are kept.
#include "platform/RawEnum.h"

#include <array>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix::Brain::Wardrobe {

// A decoded JSON value. true and false are booleans, never numbers. Copies share the value, which
// never changes.
class Raw {
  public:
    enum class Kind { null, boolean, number, string, array, object };

    Raw() = default; // null
    explicit Raw(nlohmann::json value);

    // Absent when the bytes are not JSON.
    static std::optional<Raw> parse(std::string_view bytes);

    Kind kind() const;
    // The member under key; absent when this is no object or has no such member.
    std::optional<Raw> operator[](std::string_view key) const;
    const nlohmann::json& json() const;

    friend bool operator==(const Raw& a, const Raw& b);

  private:
    std::shared_ptr<const nlohmann::json> value_; // null stands for a JSON null
};

enum class Point { head, neck, chest, hips };

struct Vec3 {
    double x = 0, y = 0, z = 0;
    friend bool operator==(const Vec3&, const Vec3&) = default;
};

// How an item sits on one character: offset and size in pet heights, turn in degrees.
struct Fit {
    Vec3 at;
    Vec3 turn;
    double size = 0;
    friend bool operator==(const Fit&, const Fit&) = default;
};

struct Item {
    std::string id;
    std::string slot;
    Point point = Point::head;
    std::map<std::string, Fit> fits;
    friend bool operator==(const Item&, const Item&) = default;
};

struct Pack {
    std::string id;
    std::vector<std::string> items;
    std::optional<std::string> gift;
    int bonus = 2;
    friend bool operator==(const Pack&, const Pack&) = default;
};

struct Worn {
    Item item;
    Fit fit;
    friend bool operator==(const Worn&, const Worn&) = default;
};

// 16 numbers, a 4 × 4 matrix column after column; missing entries read as NaN.
using Matrix = std::vector<double>;

inline constexpr std::array<std::string_view, 5> slots = {"head", "top", "bottom", "feet", "accessory"};
inline constexpr std::size_t maxItems = 64;
inline constexpr std::size_t maxPacks = 16;

std::vector<Item> readOutfits(const std::optional<Raw>& raw);
std::optional<Fit> readFit(const std::optional<Raw>& raw);
std::vector<Pack> readPacks(const std::optional<Raw>& raw, const std::vector<Item>& items);
bool isIdentifier(std::string_view text);

std::vector<Worn> wornOn(const std::vector<Item>& items, const std::vector<std::string>& worn,
                         std::string_view character);
bool setMade(const std::vector<Pack>& packs, const std::vector<std::string>& before,
             const std::vector<std::string>& after);

Matrix compose(const Vec3& turn, double size, const Vec3& at);
std::optional<Matrix> invertAffine(const Matrix& m);
Matrix multiply(const Matrix& a, const Matrix& b);
std::optional<Matrix> mountMatrix(const Matrix& rest, double height, const Fit& fit);

} // namespace pelorix::Brain::Wardrobe

PELORIX_RAW_NAMES(pelorix::Brain::Wardrobe::Point, "head", "neck", "chest", "hips");
