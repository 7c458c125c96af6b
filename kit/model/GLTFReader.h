#pragma once
// Turns the numeric data of a binary glTF file into plain lists: buffer views become byte ranges of
// the BIN chunk, accessors are checked against the element type and component types asked for and
// read as floats or unsigned integers. Every range is checked against the BIN bytes before any byte
// of it is read.
#include "model/GLTFDocument.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace pelorix {

class GLTFReader {
  public:
    // Component types by their glTF codes.
    enum ComponentType : std::int64_t {
        signedByte = 5120,
        unsignedByte = 5121,
        signedShort = 5122,
        unsignedShort = 5123,
        unsignedInt = 5125,
        float32 = 5126,
    };

    struct View {
        std::uint64_t start = 0;
        std::uint64_t length = 0;
        std::optional<std::uint64_t> stride;
    };

    struct Layout {
        const GLTFDocument::Accessor* accessor = nullptr;
        std::uint64_t comps = 0;
        std::uint64_t size = 0;
        std::uint64_t start = 0;
        std::uint64_t stride = 0;
    };

    using Allowed = std::span<const std::int64_t>;
    static constexpr std::array<std::int64_t, 6> anyType{signedByte,    unsignedByte, signedShort,
                                                         unsignedShort, unsignedInt,  float32};

    // Components per element of an element type; 0 for a type that is not accepted.
    static std::uint64_t components(std::string_view type);
    // Bytes per component of a component type; 0 for a type that is not accepted.
    static std::uint64_t sizeOf(std::int64_t componentType);

    GLTFReader(const GLTFDocument::File& file, std::span<const std::uint8_t> bin) : file_(file), bin_(bin) {}

    Result<View, GLTFFailure> view(std::int64_t index) const;
    Result<Layout, GLTFFailure> layout(std::int64_t index, std::string_view type, Allowed allowed) const;
    Result<std::vector<float>, GLTFFailure> floats(std::int64_t index, std::string_view type) const;
    Result<std::vector<std::uint32_t>, GLTFFailure> integers(std::int64_t index, std::string_view type,
                                                             Allowed allowed) const;
    Result<std::vector<std::uint8_t>, GLTFFailure> image(std::int64_t texture) const;

  private:
    const GLTFDocument::File& file_;
    std::span<const std::uint8_t> bin_;
};

} // namespace pelorix
