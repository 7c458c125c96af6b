// Every file the program keeps in its data folder, saved while the file writer's system calls fail:
// each call of a save in turn fails, alone and then with every call after it, until a save runs
// with none failing. After each, the folder holds the old files or the new ones, whole and with no
// temporary file left; a save that met a failure says so; a save that said it was done left the new
// file, its bytes flushed before they were named and the name flushed before the save answered.
#include "../../platform/FailingCalls.h"
#include "../TempFolder.h"

#include "packs/ClaimsFile.h"
#include "pairing/KeptSeal.h"
#include "pairing/PairStore.h"
#include "pairing/RelayMessage.h"
#include "pairing/UnpairNotices.h"
#include "petlife/GrowthFile.h"
#include "petlife/NeedsFile.h"
#include "petlife/PetMemory.h"
#include "petlife/TimeFile.h"
#include "storage/ProfileStore.h"
#include "together/Keepsakes.h"
#include "together/Outbox.h"
#include "usage/UsageState.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace pelorix {
namespace {

namespace fs = std::filesystem;
using fixture::FailingCalls;
using fixture::TempFolder;

// A save of the program: the older value (false) or the newer one (true) written to the folder;
// answers whether the save said it was done.
using Save = std::function<bool(const fs::path& folder, bool newer)>;

struct SavePath {
    const char* what;
    Save save;
};

void PrintTo(const SavePath& path, std::ostream* out) { *out << path.what; }

// The sealed bytes of an outbox's item, told apart by `i`.
std::vector<std::uint8_t> outboxItem(int i) {
    std::vector<std::uint8_t> item(178, static_cast<std::uint8_t>(i));
    item[0] = 1;
    item[1] = 4;
    return item;
}

const std::vector<SavePath>& savePaths() {
    static const std::vector<SavePath> paths = {
        {"profile",
         [](const fs::path& folder, bool newer) {
             Profile profile;
             profile.petName = newer ? "Blaze" : "Juniper";
             return ProfileStore(folder).save(profile).ok();
         }},
        {"growth",
         [](const fs::path& folder, bool newer) {
             Growth growth;
             if (newer) {
                 growth.add(CareSource::play, 2, "fox", "2026-01-04");
                 growth.seen = 7;
             }
             return GrowthFile::write(growth, folder);
         }},
        {"needs",
         [](const fs::path& folder, bool newer) {
             return NeedsFile::write(newer ? Needs({{Need::hunger, 0.25}, {Need::fun, 0.5}}) : Needs({{Need::rest, 0.75}}),
                                     folder);
         }},
        {"pet time",
         [](const fs::path& folder, bool newer) {
             PetTime time;
             time.since = "2026-01-02";
             if (newer) time.days["2026-01-02"] = {{"pets", 4}};
             return TimeFile::write(time, folder);
         }},
        {"memory",
         [](const fs::path& folder, bool newer) {
             return PetMemory::write(newer ? PetMemory::Numbers{{"count.pets", 13}, {"count.treats", 3.5}}
                                           : PetMemory::Numbers{{"count.pets", 12}},
                                     folder);
         }},
        {"claims",
         [](const fs::path& folder, bool newer) {
             Claims claims;
             claims.taken["dragon"] = Claim{"dragon", "7K3M-ZX09", newer ? "Ember" : "Cinder", "2026-01-02"};
             return ClaimsFile::write(claims, folder).ok();
         }},
        {"usage",
         [](const fs::path& folder, bool newer) {
             UsageState state;
             state.counts.add("menu", newer ? 3 : 1);
             return UsageFile::write(state, folder);
         }},
        {"pair file",
         [](const fs::path& folder, bool newer) {
             const std::uint8_t fill = newer ? 0xCD : 0xAB;
             const PairRecord record{std::vector<std::uint8_t>(16, fill), newer ? Wire::Role::b : Wire::Role::a,
                                     std::vector<std::uint8_t>(32, 1), std::vector<std::uint8_t>(32, 2)};
             return PairFile::save(record, folder).ok();
         }},
        {"outbox",
         [](const fs::path& folder, bool newer) {
             // The outbox is kept only while this computer is paired, beside the pair file.
             fs::create_directories(folder / PairFile::folderName);
             Outbox box;
             for (int i = 0; i < (newer ? 3 : 1); ++i) {
                 const auto item = outboxItem(i);
                 const std::string post = RelayMessage::make("post", {{"item", item}})->text();
                 if (!box.add(KeptSeal::id(item), post, Keepsake::Kind::gift, 100 + i)) return false;
             }
             return box.save(folder).ok();
         }},
        {"unpair notices",
         [](const fs::path& folder, bool newer) {
             std::vector<UnpairNotice> notices;
             for (int i = 0; i < (newer ? 2 : 1); ++i)
                 notices.push_back({std::string(32, static_cast<char>('a' + i)), std::string(43, 'K'), 1'767'000'000 + i,
                                    std::string(86, 'S')});
             return NoticeFile::save(notices, folder).ok();
         }},
        {"keepsakes",
         [](const fs::path& folder, bool newer) {
             KeepsakeBox box;
             box.setMuted(newer);
             return box.save(folder).ok();
         }},
    };
    return paths;
}

// Every file under the folder with its bytes.
std::map<std::string, std::string> contents(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = fixture::readText(entry.path());
    return files;
}

std::string shown(const std::map<std::string, std::string>& files) {
    std::string out;
    for (const auto& [name, bytes] : files) out += name + " (" + std::to_string(bytes.size()) + " bytes) ";
    return out.empty() ? "nothing" : out;
}

class EverySave : public ::testing::TestWithParam<SavePath> {};

TEST_P(EverySave, KeepsTheOldFileOrTheNewOneWholeWhicheverCallFails) {
    const SavePath& path = GetParam();
    // What a save with nothing failing leaves: the old files, and the new ones over them.
    std::map<std::string, std::string> before, after;
    {
        TempFolder folder;
        ASSERT_TRUE(path.save(folder.path(), false));
        before = contents(folder.path());
        ASSERT_FALSE(before.empty());
        ASSERT_TRUE(path.save(folder.path(), true));
        after = contents(folder.path());
        ASSERT_NE(after, before) << "the newer value must change the file";
    }
    // A first save, where nothing was yet, and a save over the old file.
    for (const bool firstSave : {true, false}) {
        const auto old = firstSave ? std::map<std::string, std::string>{} : before;
        for (const auto mode : {FailingCalls::Mode::once, FailingCalls::Mode::forGood}) {
            const char* how = mode == FailingCalls::Mode::once ? "alone" : "for good";
            for (int at = 1;; ++at) {
                ASSERT_LT(at, 1000) << "a save that never ends";
                TempFolder folder;
                if (!firstSave) {
                    const FailingCalls quick; // none fails, and nothing waits for the disk
                    ASSERT_TRUE(path.save(folder.path(), false));
                }
                bool done = false;
                int failures = 0;
                std::string breaches;
                {
                    FailingCalls calls(mode, at);
                    done = path.save(folder.path(), true);
                    failures = calls.failures();
                    breaches = calls.breaches();
                }
                const auto left = contents(folder.path());
                SCOPED_TRACE(std::string(path.what) + (firstSave ? ", first save" : ", over the old file") +
                             ": call " + std::to_string(at) + " failing " + how);
                if (failures == 0) {
                    EXPECT_TRUE(done);
                    EXPECT_EQ(left, after) << shown(left);
                    EXPECT_EQ(breaches, "");
                    break;
                }
                EXPECT_FALSE(done) << "a failed save said it was done";
                EXPECT_TRUE(left == old || left == after) << "left " << shown(left);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DataFolder, EverySave, ::testing::ValuesIn(savePaths()),
                         [](const ::testing::TestParamInfo<SavePath>& tried) {
                             std::string name;
                             for (const char c : std::string(tried.param.what))
                                 if (c != ' ') name.push_back(c);
                             return name;
                         });

} // namespace
} // namespace pelorix
