// packsign: makes signed character packs for content authors.
//   packsign keys SECRET_FILE PUBLIC_FILE
//   packsign pack STAGE_FOLDER PACKS_FOLDER ID VERSION CHARACTER:ENGLISH:TURKISH... [--licensed CREDIT END]
//   packsign catalog SECRET_FILE KEY_NAME CATALOG_FILE PACK_FOLDER...
//   packsign verify PUBLIC_FILE CATALOG_FILE PACKS_FOLDER KEEP_FOLDER [--test]
// A pack is written to PACKS_FOLDER/ID/VERSION; a catalogue to CATALOG_FILE with its signature in
// CATALOG_FILE.sig. verify checks a catalogue and keeps each of its packs, one line per pack.
#include "PackSign.h"

#include "packs/PackFolder.h"

#include <charconv>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace pelorix;

// Exit status 2 marks a wrong command line; problem returns 1 for work that failed.
int usage() {
    std::fputs("usage: packsign keys SECRET_FILE PUBLIC_FILE\n"
               "       packsign pack STAGE_FOLDER PACKS_FOLDER ID VERSION CHARACTER:ENGLISH:TURKISH... "
               "[--licensed CREDIT END]\n"
               "       packsign catalog SECRET_FILE KEY_NAME CATALOG_FILE PACK_FOLDER...\n"
               "       packsign verify PUBLIC_FILE CATALOG_FILE PACKS_FOLDER KEEP_FOLDER [--test]\n",
               stderr);
    return 2;
}

int problem(const std::string& text) {
    std::fprintf(stderr, "packsign: %s\n", text.c_str());
    return 1;
}

std::optional<std::string> readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool writeText(const std::string& path, std::string_view text, bool secret) {
    // A secret key is made readable by its owner only, and never written over an existing file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, secret ? 0600 : 0644);
    if (fd < 0) return false;
    bool ok = true;
    // A write may take only part of the text, so the loop drops what was taken and goes on with
    // the rest. A result of zero or less ends it as a failure.
    while (!text.empty() && ok) {
        const auto wrote = ::write(fd, text.data(), text.size());
        ok = wrote > 0;
        if (ok) text.remove_prefix(static_cast<std::size_t>(wrote));
    }
    // close stands first so that the descriptor is closed after a failed write too, and its own
    // error also makes the result false.
    return ::close(fd) == 0 && ok;
}

// Key files end with a line end that is not part of the Base64 text. Without any line end, find
// returns npos and the whole text is taken.
std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

int keys(const std::vector<std::string>& args) {
    if (args.size() != 2) return usage();
    const auto pair = PackSign::makeKeys();
    // The secret is written first, so a public key file is never made when its secret could not be
    // stored.
    if (!writeText(args[0], pair.secret + "\n", true)) return problem(args[0] + " cannot be written (or exists)");
    if (!writeText(args[1], pair.publicKey + "\n", false)) return problem(args[1] + " cannot be written (or exists)");
    std::printf("public key %s\n", pair.publicKey.c_str());
    return 0;
}

// Takes its arguments by value because the licence part is cut from the end before the rest is
// counted and read by position.
int pack(std::vector<std::string> args) {
    PackSign::Rights rights;
    // The option is recognised only as the third argument from the end, with the credit and the
    // end day after it.
    if (args.size() >= 3 && args[args.size() - 3] == "--licensed") {
        rights = {"licensed", args[args.size() - 2], args[args.size() - 1]};
        args.resize(args.size() - 3);
    }
    // Four fixed arguments and at least one character must remain.
    if (args.size() < 5) return usage();
    std::int64_t version = 0;
    const auto& digits = args[3];
    // The whole text must be used up: 12 passes, while 12a stops at the a and is refused, as are
    // an empty text and a number too large for 64 bits.
    if (const auto read = std::from_chars(digits.data(), digits.data() + digits.size(), version);
        read.ec != std::errc() || read.ptr != digits.data() + digits.size())
        return problem("the version is not a number");
    std::vector<PackSign::Character> characters;
    for (std::size_t i = 4; i < args.size(); ++i) {
        // Splits at the first two colons: fox:Fox:Tilki has them at 3 and 7, which gives fox, Fox
        // and Tilki. A further colon stays in the Turkish name. When the first is absent, the
        // second search starts at npos and finds nothing either.
        const auto first = args[i].find(':');
        const auto second = args[i].find(':', first == std::string::npos ? first : first + 1);
        if (first == std::string::npos || second == std::string::npos) return problem(args[i] + " is not ID:ENGLISH:TURKISH");
        auto character = PackSign::fromStage(args[0], args[i].substr(0, first), args[i].substr(first + 1, second - first - 1),
                                             args[i].substr(second + 1));
        if (!character) return problem(character.problem().text);
        characters.push_back(std::move(*character));
    }
    // Every character has been read by now, so a bad one ends the command before anything is
    // written.
    const auto built = PackSign::build(args[2], version, rights, characters);
    const auto folder = (std::filesystem::path(args[1]) / args[2] / std::to_string(version)).string();
    if (const auto written = PackSign::writePack(built, folder); !written) return problem(written.problem().text);
    std::printf("%s: %lld bytes, pack.json %s\n", folder.c_str(), static_cast<long long>(built.entry.bytes),
                built.entry.sha256.c_str());
    return 0;
}

int catalog(const std::vector<std::string>& args) {
    if (args.size() < 4) return usage();
    const auto secret = readText(args[0]);
    if (!secret) return problem(args[0] + " cannot be read");
    std::vector<PackV2::Entry> entries;
    // The pack folders start at the fourth argument, and their order becomes the order of the
    // catalogue.
    for (std::size_t i = 3; i < args.size(); ++i) {
        auto entry = PackSign::readPack(args[i]);
        if (!entry) return problem(entry.problem().text);
        entries.push_back(std::move(*entry));
    }
    const auto text = PackSign::catalogue(args[1], entries);
    const auto signature = PackSign::sign(text, firstLine(*secret));
    if (!signature) return problem(signature.problem().text);
    std::error_code ignored;
    // The old pair is removed only after the new text has been made and signed, so an unreadable
    // pack or a bad key leaves it in place. Removal is needed because writeText refuses existing
    // paths; its errors are ignored, as a missing file is normal and any other obstacle makes the
    // write fail.
    std::filesystem::remove(args[2], ignored);
    std::filesystem::remove(args[2] + ".sig", ignored);
    if (!writeText(args[2], text, false) || !writeText(args[2] + ".sig", *signature + "\n", false))
        return problem(args[2] + " cannot be written");
    std::printf("%s: %zu packs, signed\n", args[2].c_str(), entries.size());
    return 0;
}

int verify(std::vector<std::string> args) {
    // The test option counts only as the last argument and is taken off before the count is
    // checked.
    const bool allowTest = !args.empty() && args.back() == "--test";
    if (allowTest) args.pop_back();
    if (args.size() != 4) return usage();
    const auto publicKey = readText(args[0]);
    const auto data = readText(args[1]);
    const auto signature = readText(args[1] + ".sig");
    if (!publicKey || !data || !signature) return problem("the key, the catalogue or its signature cannot be read");
    // One key is offered, under the name test or pack depending on the option, and the same option
    // is passed to the check.
    const PackV2::Keys keys{{allowTest ? "test" : "pack", firstLine(*publicKey)}};
    const auto verified = PackV2::verifyCatalog(*data, *signature, allowTest, keys);
    // A refused catalogue ends the command here, so no pack of it is looked at.
    if (const auto* refusal = std::get_if<PackV2::Refusal>(&verified)) {
        std::printf("catalog refused: %s\n", std::string(rawValue(*refusal)).c_str());
        return 1;
    }
    // A refused pack does not stop the loop: every pack gets its line, and a single refusal makes
    // the exit status 1.
    int status = 0;
    for (const auto& entry : std::get<PackV2::Catalog>(verified).packs) {
        // Builds the same PACKS_FOLDER/ID/VERSION path that the pack command writes to.
        const auto folder = (std::filesystem::path(args[2]) / entry.id / std::to_string(entry.version)).string();
        const auto kept = PackFolder::keep(entry, folder, args[3]);
        if (kept) {
            std::printf("kept %s %lld\n", entry.id.c_str(), static_cast<long long>(entry.version));
        } else {
            std::printf("refused %s %lld: %s\n", entry.id.c_str(), static_cast<long long>(entry.version),
                        std::string(PackFolder::reason(kept.problem())).c_str());
            status = 1;
        }
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    // With argc at least 2, argv + 2 is at most argv + argc, so a command without arguments gives
    // an empty list.
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "keys") return keys(args);
    if (command == "pack") return pack(args);
    if (command == "catalog") return catalog(args);
    if (command == "verify") return verify(args);
    return usage();
}
