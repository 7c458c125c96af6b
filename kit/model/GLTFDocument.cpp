/*
 * Reads a binary glTF file in two steps: splitChunks checks the container and cuts it into views,
 * and decodeDocument parses the JSON text and copies it into typed records. Decoding is built from
 * small readers of one shape: each takes a JSON value and an output and answers false when the
 * type is wrong. The templates optional, required, readArray and listOf combine them into readers
 * of records and lists. One false travels up through the && chains and ends the decode, so the
 * caller gets either a full File or nothing.
 */
#include "model/GLTFDocument.h"

#include "platform/JSONText.h"

#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

namespace pelorix::GLTFDocument {

namespace {

// Chunk tags as word() reads them: the first letter in the file is the lowest byte, so "J" (0x4A)
// stands at the right end of the constant.
constexpr std::uint32_t jsonChunk = 0x4E4F534A; // "JSON"
constexpr std::uint32_t binChunk = 0x004E4942;  // "BIN\0"

// Builds the value byte by byte, so it is little-endian on every host and needs no alignment. Each
// byte is widened before its shift, which keeps the top byte out of a signed int. It checks no
// bounds: the caller must know that at + 3 lies inside the data.
std::uint32_t word(std::span<const std::uint8_t> data, std::uint64_t at) {
    return std::uint32_t(data[at]) | std::uint32_t(data[at + 1]) << 8 | std::uint32_t(data[at + 2]) << 16 |
           std::uint32_t(data[at + 3]) << 24;
}

} // namespace

// Layout relied on: a 12-byte file header, then the JSON chunk's length at 12, its tag at 16 and
// its text from 20. Up to the tag check a mismatch means notGLB; after it the file counts as GLB
// and errors become malformed. The returned views point into data, so they last only as long as
// the caller's bytes.
Result<Chunks, GLTFFailure> splitChunks(std::span<const std::uint8_t> data) {
    // Lengths are 32-bit in the file; all sums are done in 64 bits so none can wrap.
    const std::uint64_t size = data.size();
    // 20 is the file header (12) plus one chunk header (8); with that many bytes the fixed reads
    // at 0, 4, 12 and 16 are all in range.
    if (size < 20) return fail(GLTFFailure::notGLB());
    if (std::memcmp(data.data(), "glTF", 4) != 0) return fail(GLTFFailure::notGLB());
    if (word(data, 4) != 2) return fail(GLTFFailure::notGLB());
    if (word(data, 16) != jsonChunk) return fail(GLTFFailure::notGLB());
    const std::uint64_t jsonLength = word(data, 12);
    // With 100 bytes in all, a JSON length of 80 just fits and 81 is refused.
    if (20 + jsonLength > size) return fail(GLTFFailure::malformed("JSON chunk past the end"));

    Chunks chunks;
    chunks.json = std::string_view(reinterpret_cast<const char*>(data.data()) + 20, std::size_t(jsonLength));
    const std::uint64_t binHeader = 20 + jsonLength;
    // This subtraction cannot wrap, since binHeader was just found to be at most size. Fewer than
    // 8 bytes left cannot hold a chunk header; the file then counts as having no binary chunk and
    // bin stays empty.
    if (size - binHeader >= 8) {
        const std::uint64_t binLength = word(data, binHeader);
        if (word(data, binHeader + 4) != binChunk) return fail(GLTFFailure::malformed("BIN chunk"));
        // Only an overrun is refused; bytes that follow the binary chunk are ignored.
        if (binHeader + 8 + binLength > size) return fail(GLTFFailure::malformed("BIN chunk"));
        chunks.bin = data.subspan(std::size_t(binHeader + 8), std::size_t(binLength));
    }
    return chunks;
}

namespace {

using json = nlohmann::json;

// Tries the three forms in which nlohmann stores a number and leaves out untouched when it answers
// false. Booleans, strings and null match none of them.
bool readInt(const json& v, std::int64_t& out) {
    // Unsigned first: nlohmann also answers the signed pointer for an unsigned value.
    if (const auto* u = v.get_ptr<const json::number_unsigned_t*>()) {
        // Anything larger would turn negative or otherwise change in the signed type.
        if (*u > std::uint64_t(INT64_MAX)) return false;
        out = std::int64_t(*u);
        return true;
    }
    if (const auto* i = v.get_ptr<const json::number_integer_t*>()) {
        out = *i;
        return true;
    }
    // A whole number written with a fraction or an exponent (2.0, 2e0) counts as an integer.
    if (const auto* f = v.get_ptr<const json::number_float_t*>()) {
        // The finite test comes first because infinity equals its own truncation. The lower limit,
        // −2^63, fits an int64 and is let through; 2^63 does not fit, so the upper limit itself is
        // refused. 2.5 truncates to 2 and fails.
        if (!std::isfinite(*f) || std::trunc(*f) != *f || *f < -9223372036854775808.0 ||
            *f >= 9223372036854775808.0)
            return false;
        out = std::int64_t(*f);
        return true;
    }
    return false;
}

// Takes whole numbers too, so 1 and 1.0 read alike; integers beyond 2^53 may be rounded to the
// nearest double. Unsigned is asked before signed for the reason given in readInt.
bool readNumber(const json& v, double& out) {
    if (const auto* f = v.get_ptr<const json::number_float_t*>()) {
        // JSON has no infinite numbers; one too large for a double is refused, not taken as infinity.
        if (!std::isfinite(*f)) return false;
        out = *f;
        return true;
    }
    if (const auto* u = v.get_ptr<const json::number_unsigned_t*>()) {
        out = double(*u);
        return true;
    }
    if (const auto* i = v.get_ptr<const json::number_integer_t*>()) {
        out = double(*i);
        return true;
    }
    return false;
}

// Asking for a pointer gives null on another type instead of throwing. The text is copied, so the
// records do not depend on the parsed tree.
bool readString(const json& v, std::string& out) {
    const auto* s = v.get_ptr<const json::string_t*>();
    if (!s) return false;
    out = *s;
    return true;
}

bool readBool(const json& v, bool& out) {
    const auto* b = v.get_ptr<const json::boolean_t*>();
    if (!b) return false;
    out = *b;
    return true;
}

// One bad element fails the whole list, and out may then hold the elements before it. An empty
// array is valid and gives an empty vector. Every element starts from a fresh T, so nothing
// carries over from the one before.
template <class T, class F> bool readArray(const json& v, std::vector<T>& out, F readOne) {
    if (!v.is_array()) return false;
    out.clear();
    out.reserve(v.size());
    for (const json& element : v) {
        T item{};
        if (!readOne(element, item)) return false;
        out.push_back(std::move(item));
    }
    return true;
}

// A member that is null counts as missing.
constexpr auto* member = &JSONText::optionalMember;

// Three outcomes: a missing or null key succeeds and leaves out as it was, a good value fills it,
// and a wrong type fails. So "scale": null reads like no scale at all, while "scale": "1" ends the
// decode. Reading into a local keeps a half-read value out of the record.
template <class T, class F>
bool optional(const json& object, const char* key, std::optional<T>& out, F readOne) {
    const json* v = member(object, key);
    if (!v) return true;
    T item{};
    if (!readOne(*v, item)) return false;
    out = std::move(item);
    return true;
}

// Here a missing or null key fails. The value is read straight into out, which can be left partly
// filled on failure; decodeDocument then drops the whole File.
template <class T, class F> bool required(const json& object, const char* key, T& out, F readOne) {
    const json* v = member(object, key);
    return v && readOne(*v, out);
}

// Null counts as missing only for object members looked up by key; inside a list, as in [1, null],
// it fails.
bool readInts(const json& v, Integers& out) {
    return readArray(v, out, readInt);
}
bool readNumbers(const json& v, Numbers& out) {
    return readArray(v, out, readNumber);
}

// Adds to out without clearing it, so callers pass a fresh map. A null value fails here, because
// the entries are walked directly and not looked up through member.
bool readIntObject(const json& v, std::map<std::string, std::int64_t>& out) {
    if (!v.is_object()) return false;
    for (const auto& [key, value] : v.items()) {
        std::int64_t index = 0;
        if (!readInt(value, index)) return false;
        out[key] = index;
    }
    return true;
}

// As in the other record readers, is_object() stands first so that keys are only looked up in an
// object.
bool readScene(const json& v, Scene& out) {
    return v.is_object() && optional(v, "nodes", out.nodes, readInts);
}

// List lengths are not checked here: a translation of two numbers decodes, and a node may carry
// both a matrix and separate components.
bool readNode(const json& v, Node& out) {
    return v.is_object() && optional(v, "name", out.name, readString) &&
           optional(v, "children", out.children, readInts) &&
           optional(v, "translation", out.translation, readNumbers) &&
           optional(v, "rotation", out.rotation, readNumbers) &&
           optional(v, "scale", out.scale, readNumbers) && optional(v, "matrix", out.matrix, readNumbers) &&
           optional(v, "mesh", out.mesh, readInt) && optional(v, "skin", out.skin, readInt);
}

// The attributes key must be there, but an empty object passes. Each entry of targets has the same
// form as attributes, a map from name to integer, hence the shared reader.
bool readPrimitive(const json& v, Primitive& out) {
    return v.is_object() && required(v, "attributes", out.attributes, readIntObject) &&
           optional(v, "indices", out.indices, readInt) && optional(v, "material", out.material, readInt) &&
           optional(v, "mode", out.mode, readInt) &&
           optional(v, "targets", out.targets,
                    [](const json& list, auto& targets) { return readArray(list, targets, readIntObject); });
}

bool readMesh(const json& v, Mesh& out) {
    return v.is_object() && optional(v, "name", out.name, readString) &&
           required(v, "primitives", out.primitives, [](const json& list, auto& primitives) {
               return readArray(list, primitives, readPrimitive);
           });
}

// Keys that no reader asks for are skipped without an error; of a texture reference only the index
// is kept.
bool readTextureRef(const json& v, TextureRef& out) {
    return v.is_object() && required(v, "index", out.index, readInt);
}

bool readPBR(const json& v, PBR& out) {
    return v.is_object() && optional(v, "baseColorFactor", out.baseColorFactor, readNumbers) &&
           optional(v, "baseColorTexture", out.baseColorTexture, readTextureRef) &&
           optional(v, "metallicFactor", out.metallicFactor, readNumber) &&
           optional(v, "roughnessFactor", out.roughnessFactor, readNumber);
}

// alphaMode is kept as any string; an unknown mode does not fail the decode.
bool readMaterial(const json& v, Material& out) {
    return v.is_object() && optional(v, "name", out.name, readString) &&
           optional(v, "pbrMetallicRoughness", out.pbrMetallicRoughness, readPBR) &&
           optional(v, "emissiveFactor", out.emissiveFactor, readNumbers) &&
           optional(v, "emissiveTexture", out.emissiveTexture, readTextureRef) &&
           optional(v, "doubleSided", out.doubleSided, readBool) &&
           optional(v, "alphaMode", out.alphaMode, readString);
}

bool readTexture(const json& v, Texture& out) {
    return v.is_object() && optional(v, "source", out.source, readInt);
}

// An image that names no bufferView, such as one given by a URI, still decodes, with the field
// absent.
bool readImage(const json& v, Image& out) {
    return v.is_object() && optional(v, "bufferView", out.bufferView, readInt);
}

bool readSkin(const json& v, Skin& out) {
    return v.is_object() && required(v, "joints", out.joints, readInts) &&
           optional(v, "inverseBindMatrices", out.inverseBindMatrices, readInt);
}

// A target may lack a node, but its path must be present; the path's text is not compared with the
// known ones.
bool readTarget(const json& v, Target& out) {
    return v.is_object() && optional(v, "node", out.node, readInt) &&
           required(v, "path", out.path, readString);
}

bool readChannel(const json& v, Channel& out) {
    return v.is_object() && required(v, "sampler", out.sampler, readInt) &&
           required(v, "target", out.target, readTarget);
}

// A missing interpolation stays absent; no default is filled in here.
bool readSampler(const json& v, Sampler& out) {
    return v.is_object() && required(v, "input", out.input, readInt) &&
           required(v, "output", out.output, readInt) &&
           optional(v, "interpolation", out.interpolation, readString);
}

bool readAnimation(const json& v, Animation& out) {
    return v.is_object() && optional(v, "name", out.name, readString) &&
           required(
               v, "channels", out.channels,
               [](const json& list, auto& channels) { return readArray(list, channels, readChannel); }) &&
           required(v, "samplers", out.samplers,
                    [](const json& list, auto& samplers) { return readArray(list, samplers, readSampler); });
}

// Keeps only the count; an accessor's sparse field being set is what shows that the file used the
// feature.
bool readSparse(const json& v, Sparse& out) {
    return v.is_object() && required(v, "count", out.count, readInt);
}

// An absent byteOffset is not turned into 0, and a negative count passes, so users of the record
// must handle both.
bool readAccessor(const json& v, Accessor& out) {
    return v.is_object() && optional(v, "bufferView", out.bufferView, readInt) &&
           optional(v, "byteOffset", out.byteOffset, readInt) &&
           required(v, "componentType", out.componentType, readInt) &&
           optional(v, "normalized", out.normalized, readBool) && required(v, "count", out.count, readInt) &&
           required(v, "type", out.type, readString) && optional(v, "sparse", out.sparse, readSparse);
}

bool readBufferView(const json& v, BufferView& out) {
    return v.is_object() && required(v, "buffer", out.buffer, readInt) &&
           optional(v, "byteOffset", out.byteOffset, readInt) &&
           required(v, "byteLength", out.byteLength, readInt) &&
           optional(v, "byteStride", out.byteStride, readInt);
}

// Turns an element reader into a list reader that optional can call. T must be written out, since
// it cannot be deduced from the reader; the reader is captured by value, so the returned lambda
// may outlive this call.
template <class T, class F> auto listOf(F readOne) {
    return [readOne](const json& list, std::vector<T>& out) { return readArray(list, out, readOne); };
}

} // namespace

std::optional<File> decodeDocument(std::string_view text) {
    const auto parsed = JSONText::parseJson(text);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const json& document = *parsed;
    File file;
    // Evaluation stops at the first key that fails, and the result does not say which it was. All
    // top-level keys are optional: "{}" gives a File with every field absent.
    const bool ok =
        optional(document, "extensionsUsed", file.extensionsUsed, listOf<std::string>(readString)) &&
        optional(document, "scene", file.scene, readInt) &&
        optional(document, "scenes", file.scenes, listOf<Scene>(readScene)) &&
        optional(document, "nodes", file.nodes, listOf<Node>(readNode)) &&
        optional(document, "meshes", file.meshes, listOf<Mesh>(readMesh)) &&
        optional(document, "materials", file.materials, listOf<Material>(readMaterial)) &&
        optional(document, "textures", file.textures, listOf<Texture>(readTexture)) &&
        optional(document, "images", file.images, listOf<Image>(readImage)) &&
        optional(document, "skins", file.skins, listOf<Skin>(readSkin)) &&
        optional(document, "animations", file.animations, listOf<Animation>(readAnimation)) &&
        optional(document, "accessors", file.accessors, listOf<Accessor>(readAccessor)) &&
        optional(document, "bufferViews", file.bufferViews, listOf<BufferView>(readBufferView));
    if (!ok) return std::nullopt;
    return file;
}

} // namespace pelorix::GLTFDocument
