/*
 * Copies accessor data and embedded images out of the BIN chunk into vectors the caller owns.
 * floats and integers first ask layout to check the accessor, and layout asks view to check the
 * buffer view beneath it; image goes to view directly. The range checks are finished before a data
 * pointer is formed, so the copying loops contain none. A change to those checks therefore bears
 * on each read that follows them.
 */
#include "model/GLTFReader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <type_traits>

namespace pelorix {

// The BIN chunk is little-endian, like every host the system runs on (the web build included), so
// components are copied as they are stored.
static_assert(std::endian::native == std::endian::little);

namespace {

std::string accessorText(std::int64_t index, const char* tail = "") {
    return "accessor " + std::to_string(index) + tail;
}

bool contains(GLTFReader::Allowed allowed, std::int64_t componentType) {
    return std::find(allowed.begin(), allowed.end(), componentType) != allowed.end();
}

// Copied with memcpy because a component may lie at any byte address; reading through a cast
// pointer would demand alignment.
template <class T> T load(const std::uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

// Reads count elements of comps components of type T, converting each with convert.
template <class T, class Out, class Convert>
void readElements(const std::uint8_t* base, const GLTFReader::Layout& layout, std::uint64_t count, Out* out,
                  Convert convert) {
    // Relies on layout having checked the range, and on out having room for count * comps values.
    const std::uint64_t comps = layout.comps;
    // This route never calls convert, so a caller whose stored and wanted types are equal must
    // pass a convert that returns its argument unchanged, as the float and 32-bit integer reads
    // do.
    if constexpr (std::is_same_v<T, Out>) {
        if (layout.stride == comps * sizeof(T)) {
            // Tightly packed and already of the wanted type: one copy.
            std::memcpy(out, base, std::size_t(count * comps * sizeof(T)));
            return;
        }
    }
    // Steps by stride, so interleaved data is skipped over. For three floats per element and a
    // stride of 16, component 1 of element 2 lies at byte 2 * 16 + 4 = 36.
    for (std::uint64_t e = 0; e < count; ++e) {
        const std::uint8_t* element = base + e * layout.stride;
        for (std::uint64_t c = 0; c < comps; ++c)
            *out++ = convert(load<T>(element + c * sizeof(T)));
    }
}

} // namespace

// 0 means a type this reader does not take, and layout turns it into a failure. MAT2 and MAT3 fall
// under this.
std::uint64_t GLTFReader::components(std::string_view type) {
    if (type == "SCALAR") return 1;
    if (type == "VEC2") return 2;
    if (type == "VEC3") return 3;
    if (type == "VEC4") return 4;
    if (type == "MAT4") return 16;
    return 0;
}

// Bytes per component, with 0 for an unknown code, which layout refuses. A type added here also
// needs a case in floats, whose default branch reads floats.
std::uint64_t GLTFReader::sizeOf(std::int64_t componentType) {
    switch (componentType) {
    case signedByte:
    case unsignedByte:
        return 1;
    case signedShort:
    case unsignedShort:
        return 2;
    case unsignedInt:
    case float32:
        return 4;
    default:
        return 0;
    }
}

// The start it returns counts from the beginning of the BIN chunk. Only buffer 0 is accepted, the
// one a GLB file keeps in that chunk.
Result<GLTFReader::View, GLTFFailure> GLTFReader::view(std::int64_t index) const {
    const auto& views = file_.bufferViews;
    if (!views || index < 0 || std::uint64_t(index) >= views->size() ||
        (*views)[std::size_t(index)].buffer != 0)
        return fail(GLTFFailure::malformed("buffer view"));
    const GLTFDocument::BufferView& v = (*views)[std::size_t(index)];
    const std::int64_t start = v.byteOffset.value_or(0);
    const std::int64_t length = v.byteLength;
    std::int64_t end = 0;
    // The sum is tested for overflow before it is compared, since two large values could otherwise
    // wrap round to a small end. A start of 100 and a length of 50 need a chunk of at least 150
    // bytes.
    if (start < 0 || length < 0 || __builtin_add_overflow(start, length, &end) ||
        std::uint64_t(end) > bin_.size())
        return fail(GLTFFailure::malformed("buffer view range"));
    View result{std::uint64_t(start), std::uint64_t(length), std::nullopt};
    if (v.byteStride) {
        const std::int64_t stride = *v.byteStride;
        // glTF allows strides from 4 to 252 in steps of 4. An absent stride is left empty, and
        // layout then takes the elements as tightly packed.
        if (stride < 4 || stride > 252 || stride % 4 != 0)
            return fail(GLTFFailure::malformed("buffer view range"));
        result.stride = std::uint64_t(stride);
    }
    return result;
}

// type must equal the accessor's own type, and allowed lists the component types the caller can
// handle. On success each element of the accessor lies within its view, and so within the chunk.
Result<GLTFReader::Layout, GLTFFailure> GLTFReader::layout(std::int64_t index, std::string_view type,
                                                   Allowed allowed) const {
    const auto& accessors = file_.accessors;
    if (!accessors || index < 0 || std::uint64_t(index) >= accessors->size())
        return fail(GLTFFailure::malformed(accessorText(index)));
    const GLTFDocument::Accessor& a = (*accessors)[std::size_t(index)];
    const std::uint64_t comps = components(type);
    const std::uint64_t size = sizeOf(a.componentType);
    if (a.type != type || comps == 0 || size == 0 || !contains(allowed, a.componentType) || a.count < 0)
        return fail(GLTFFailure::malformed(accessorText(index)));
    // Sparse accessors and those without a buffer view are valid glTF that this reader does not
    // handle, hence unsupported rather than malformed.
    if (a.sparse) return fail(GLTFFailure::unsupported("sparse accessor"));
    if (!a.bufferView) return fail(GLTFFailure::unsupported(accessorText(index, " without data")));
    auto v = view(*a.bufferView);
    if (!v) return fail(v.problem());

    // At most 16 components of 4 bytes, so 64; the product cannot overflow.
    const std::int64_t elementSize = std::int64_t(comps * size);
    const std::int64_t stride = v->stride ? std::int64_t(*v->stride) : elementSize;
    const std::int64_t offset = a.byteOffset.value_or(0);
    // A stride shorter than an element would make neighbours overlap: four floats take 16 bytes,
    // so a stride of 12 is refused.
    if (offset < 0 || stride < elementSize)
        return fail(GLTFFailure::malformed(accessorText(index, " range")));
    // An empty accessor skips this, as count - 1 would be negative. The last element needs only
    // its own size, not a full stride: 3 elements of 12 bytes at stride 16 and offset 4 end at 2 *
    // 16 + 4 + 12 = 48.
    if (a.count > 0) {
        // offset + (count - 1) * stride + elementSize, refused when it overflows or leaves the view.
        std::int64_t span = 0, end = 0;
        if (__builtin_mul_overflow(a.count - 1, stride, &span) ||
            __builtin_add_overflow(span, offset, &end) || __builtin_add_overflow(end, elementSize, &end) ||
            std::uint64_t(end) > v->length)
            return fail(GLTFFailure::malformed(accessorText(index, " range")));
    }
    // The view's start and the accessor's offset are added here, so Layout::start counts from the
    // beginning of the chunk.
    return Layout{&a, comps, size, v->start + std::uint64_t(offset), std::uint64_t(stride)};
}

Result<std::vector<float>, GLTFFailure> GLTFReader::floats(std::int64_t index, std::string_view type) const {
    auto got = layout(index, type, anyType);
    if (!got) return fail(got.problem());
    const Layout& l = *got;
    const std::uint64_t count = std::uint64_t(l.accessor->count);
    // For a non-empty accessor, layout has shown that its components fit in the chunk, which
    // bounds this size by the chunk's bytes.
    std::vector<float> out(std::size_t(count * l.comps));
    // Must return before base is formed: layout does not hold the offset of an empty accessor
    // against the view's length.
    if (count == 0) return out;
    const std::uint8_t* base = bin_.data() + l.start;
    const bool normalized = l.accessor->normalized.value_or(false);
    float* dst = out.data();
    switch (l.accessor->componentType) {
    case signedByte:
        // Signed bytes have one more negative value than positive: -128 / 127 falls just below -1,
        // so it is clamped, while 127 gives exactly 1. Signed shorts are treated alike with 32767.
        if (normalized)
            readElements<std::int8_t>(base, l, count, dst,
                                      [](std::int8_t b) { return std::max(float(b) / 127.0f, -1.0f); });
        else
            readElements<std::int8_t>(base, l, count, dst, [](std::int8_t b) { return float(b); });
        break;
    case unsignedByte:
        if (normalized)
            readElements<std::uint8_t>(base, l, count, dst, [](std::uint8_t b) { return float(b) / 255.0f; });
        else
            readElements<std::uint8_t>(base, l, count, dst, [](std::uint8_t b) { return float(b); });
        break;
    case signedShort:
        if (normalized)
            readElements<std::int16_t>(base, l, count, dst,
                                       [](std::int16_t s) { return std::max(float(s) / 32767.0f, -1.0f); });
        else
            readElements<std::int16_t>(base, l, count, dst, [](std::int16_t s) { return float(s); });
        break;
    case unsignedShort:
        if (normalized)
            readElements<std::uint16_t>(base, l, count, dst,
                                        [](std::uint16_t s) { return float(s) / 65535.0f; });
        else
            readElements<std::uint16_t>(base, l, count, dst, [](std::uint16_t s) { return float(s); });
        break;
    case unsignedInt:
        readElements<std::uint32_t>(base, l, count, dst, [](std::uint32_t u) { return float(u); });
        break;
    // Only float32 arrives here, because layout has refused unknown types and the other known ones
    // have their own cases.
    default:
        readElements<float>(base, l, count, dst, [](float f) { return f; });
        break;
    }
    return out;
}

Result<std::vector<std::uint32_t>, GLTFFailure> GLTFReader::integers(std::int64_t index, std::string_view type,
                                                                 Allowed allowed) const {
    // Narrows the caller's list to the unsigned types, so a signed one never reaches the switch
    // below, even if allowed names it. If nothing is kept, layout refuses the accessor.
    std::array<std::int64_t, 3> unsignedOnly{};
    std::size_t kept = 0;
    for (std::int64_t t :
         {std::int64_t(unsignedByte), std::int64_t(unsignedShort), std::int64_t(unsignedInt)})
        if (contains(allowed, t)) unsignedOnly[kept++] = t;
    auto got = layout(index, type, Allowed(unsignedOnly.data(), kept));
    if (!got) return fail(got.problem());
    const Layout& l = *got;
    // Normalised integers stand for fractions, which an index or joint number cannot be.
    if (l.accessor->normalized.value_or(false))
        return fail(GLTFFailure::malformed(accessorText(index, " normalized")));
    const std::uint64_t count = std::uint64_t(l.accessor->count);
    std::vector<std::uint32_t> out(std::size_t(count * l.comps));
    if (count == 0) return out;
    const std::uint8_t* base = bin_.data() + l.start;
    std::uint32_t* dst = out.data();
    switch (l.accessor->componentType) {
    case unsignedByte:
        readElements<std::uint8_t>(base, l, count, dst, [](std::uint8_t v) { return std::uint32_t(v); });
        break;
    case unsignedShort:
        readElements<std::uint16_t>(base, l, count, dst, [](std::uint16_t v) { return std::uint32_t(v); });
        break;
    // Only unsignedInt is left here. Narrower types are widened to 32 bits above, without a change
    // of value.
    default:
        readElements<std::uint32_t>(base, l, count, dst, [](std::uint32_t v) { return v; });
        break;
    }
    return out;
}

Result<std::vector<std::uint8_t>, GLTFFailure> GLTFReader::image(std::int64_t texture) const {
    // One failure for every broken link from texture to source, image and buffer view. A buffer
    // view that exists but is out of range reports view's own failure instead.
    const auto notEmbedded = [texture] {
        return GLTFFailure::unsupported("texture " + std::to_string(texture) + " not embedded");
    };
    const auto& textures = file_.textures;
    if (!textures || texture < 0 || std::uint64_t(texture) >= textures->size()) return fail(notEmbedded());
    const auto source = (*textures)[std::size_t(texture)].source;
    const auto& images = file_.images;
    if (!source || !images || *source < 0 || std::uint64_t(*source) >= images->size())
        return fail(notEmbedded());
    const auto bufferView = (*images)[std::size_t(*source)].bufferView;
    if (!bufferView) return fail(notEmbedded());
    auto v = view(*bufferView);
    if (!v) return fail(v.problem());
    // The bytes are copied still encoded, in one run of the view's length; a stride plays no part.
    const auto* begin = bin_.data() + v->start;
    return std::vector<std::uint8_t>(begin, begin + v->length);
}

} // namespace pelorix
