/*
 * Turns safety code indices into pictures for display by looking them up in one fixed table.
 * Wire::safetyCode yields four values of 0 to 63, which is why the table has 64 entries and
 * shown() takes four indices. The lookup gives either the complete set of pictures or nothing, so
 * a caller never holds a partly filled row.
 */
#include "pairing/SafetyCode.h"

namespace pelorix::SafetyCode {

// The position of an entry is its index, so moving, inserting or removing one changes the picture
// for the indices after it, and two computers with different tables would show different pictures
// for the same code. The table is static, so the reference stays valid after the call.
const std::array<Entry, 64>& emoji() {
    // Every picture is one code point, except the seven followed by U+FE0F (the emoji presentation
    // selector): 21, 29, 37, 43, 45, 49 and 53.
    static constexpr std::array<Entry, 64> table{{
        Entry{"\U0001F436", "Dog"},
        Entry{"\U0001F431", "Cat"},
        Entry{"\U0001F981", "Lion"},
        Entry{"\U0001F40E", "Horse"},
        Entry{"\U0001F984", "Unicorn"},
        Entry{"\U0001F437", "Pig"},
        Entry{"\U0001F418", "Elephant"},
        Entry{"\U0001F430", "Rabbit"},
        Entry{"\U0001F43C", "Panda"},
        Entry{"\U0001F413", "Rooster"},
        Entry{"\U0001F427", "Penguin"},
        Entry{"\U0001F422", "Turtle"},
        Entry{"\U0001F41F", "Fish"},
        Entry{"\U0001F419", "Octopus"},
        Entry{"\U0001F98B", "Butterfly"},
        Entry{"\U0001F337", "Flower"},
        Entry{"\U0001F333", "Tree"},
        Entry{"\U0001F335", "Cactus"},
        Entry{"\U0001F344", "Mushroom"},
        Entry{"\U0001F30F", "Globe"},
        Entry{"\U0001F319", "Moon"},
        Entry{"\U00002601\U0000FE0F", "Cloud"},
        Entry{"\U0001F525", "Fire"},
        Entry{"\U0001F34C", "Banana"},
        Entry{"\U0001F34E", "Apple"},
        Entry{"\U0001F353", "Strawberry"},
        Entry{"\U0001F33D", "Corn"},
        Entry{"\U0001F355", "Pizza"},
        Entry{"\U0001F382", "Cake"},
        Entry{"\U00002764\U0000FE0F", "Heart"},
        Entry{"\U0001F600", "Smiley"},
        Entry{"\U0001F916", "Robot"},
        Entry{"\U0001F3A9", "Hat"},
        Entry{"\U0001F453", "Glasses"},
        Entry{"\U0001F527", "Spanner"},
        Entry{"\U0001F385", "Santa"},
        Entry{"\U0001F44D", "Thumbs Up"},
        Entry{"\U00002602\U0000FE0F", "Umbrella"},
        Entry{"\U0000231B", "Hourglass"},
        Entry{"\U000023F0", "Clock"},
        Entry{"\U0001F381", "Gift"},
        Entry{"\U0001F4A1", "Light Bulb"},
        Entry{"\U0001F4D5", "Book"},
        Entry{"\U0000270F\U0000FE0F", "Pencil"},
        Entry{"\U0001F4CE", "Paperclip"},
        Entry{"\U00002702\U0000FE0F", "Scissors"},
        Entry{"\U0001F512", "Lock"},
        Entry{"\U0001F511", "Key"},
        Entry{"\U0001F528", "Hammer"},
        Entry{"\U0000260E\U0000FE0F", "Telephone"},
        Entry{"\U0001F3C1", "Flag"},
        Entry{"\U0001F682", "Train"},
        Entry{"\U0001F6B2", "Bicycle"},
        Entry{"\U00002708\U0000FE0F", "Aeroplane"},
        Entry{"\U0001F680", "Rocket"},
        Entry{"\U0001F3C6", "Trophy"},
        Entry{"\U000026BD", "Ball"},
        Entry{"\U0001F3B8", "Guitar"},
        Entry{"\U0001F3BA", "Trumpet"},
        Entry{"\U0001F514", "Bell"},
        Entry{"\U00002693", "Anchor"},
        Entry{"\U0001F3A7", "Headphones"},
        Entry{"\U0001F4C1", "Folder"},
        Entry{"\U0001F4CC", "Pin"},
    }};
    return table;
}

// The views point into string literals and may be kept without copying the text.
std::optional<std::array<std::string_view, 4>> shown(std::span<const int> indices) {
    // The count is checked first because the loop below reads four elements without looking at the
    // size again.
    if (indices.size() != 4) return std::nullopt;
    std::array<std::string_view, 4> pictures;
    for (std::size_t i = 0; i < 4; ++i) {
        // Both ends are tested while the index is still a signed int: -1 cast to size_t would
        // become a huge subscript, and operator[] on the array does no bounds check. One bad index
        // discards the pictures already collected.
        if (indices[i] < 0 || indices[i] > 63) return std::nullopt;
        pictures[i] = emoji()[static_cast<std::size_t>(indices[i])].picture;
    }
    return pictures;
}

} // namespace pelorix::SafetyCode
