/*
 * Keeps the wardrobe, the catalogue and the claims in memory and carries out the actions on them.
 * Claims live here: an action changes a copy, setClaims swaps it in and tells the observers, and
 * saveClaims then writes the file. The outfit and the opened gifts live in the profile instead, so
 * those actions end in the model's set, which saves and applies them. Questions such as worn and
 * wrappedGift are answered from the wardrobe and the profile at the time of the call.
 */
#include "shell/ModelCollection.h"

#include "packs/ClaimsFile.h"
#include "protocol/ShellText.h"
#include "shell/AppModel.h"
#include "storage/Log.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace pelorix {

namespace {

std::optional<std::string> stageFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    // An empty file sets the fail bit on bytes, not on in, so it comes back as an empty string,
    // distinct from the absent value for a file that did not open.
    bytes << in.rdbuf();
    if (!in.good() && !in.eof()) return std::nullopt;
    return bytes.str();
}

} // namespace

ModelCollection::ModelCollection(AppModel& model) : model_(model) {}

// The manifest and the outfits are read independently: either may be absent and the other still
// counts. A manifest that cannot be read leaves the catalogue as it was. The answer speaks of the
// manifest alone, so false can go with a newly read wardrobe.
bool ModelCollection::readStage(const std::optional<std::filesystem::path>& stage) {
    if (!stage) return false;
    bool manifestRead = false;
    if (const auto bytes = stageFile(*stage / "assets" / "manifest.json"))
        if (auto read = PackCatalog::read(*bytes)) {
            catalog_ = std::move(*read);
            manifestRead = true;
        }
    if (const auto bytes = stageFile(*stage / "data" / "outfits.json")) {
        Wardrobe read = Wardrobe::read(*bytes);
        if (read != wardrobe_) {
            wardrobe_ = std::move(read);
            emit wardrobeChanged();
        }
    }
    return manifestRead;
}

void ModelCollection::openClaims(const std::filesystem::path& folder, double now, OnDamage onDamage,
                                 const std::string& character, const Growth& growth, const std::string& today) {
    const ClaimsFound found = ClaimsFile::find(folder, now, onDamage);
    if (found.kind == ClaimsFound::Kind::unreadable && found.aside)
        Log::problem(Log::Category::storage, "the claims file could not be read and was moved aside");
    else if (found.kind == ClaimsFound::Kind::unreadable)
        Log::problem(Log::Category::storage, "the claims could not be read");
    const ClaimsOpening opening = ClaimsFile::open(found, character, growth, today);
    setClaims(opening.claims);
    // Comes after setClaims because saveClaims writes claims_, not the claims in the opening.
    if (opening.write) saveClaims();
    if (opening.carried) {
        Log::note(Log::Category::storage, "a dragon from before the Collection was kept");
        setUnnamedCarried(PetCollection::item("dragon"));
    }
}

// Changes only what is in memory: saving here would put a claims file back into the emptied
// folder.
void ModelCollection::forget() {
    setClaims(Claims{});
    setUnnamedCarried(std::nullopt);
}

void ModelCollection::saveClaims() {
    // The claims are the user's own record: only the real run writes them.
    const ModelFiles& files = model_.files();
    if (!files.folder() || !files.writes()) return;
    // A failed write is logged and claims_ keeps the change; the next save writes the whole set
    // again.
    if (!ClaimsFile::write(claims_, *files.folder()).ok()) Log::problem(Log::Category::storage, "the claims were not saved");
}

void ModelCollection::setClaims(Claims claims) {
    if (claims == claims_) return;
    claims_ = std::move(claims);
    emit claimsChanged();
    // A claim's name is the name the windows show.
    emit model_.profileChanged();
}

void ModelCollection::setUnnamedCarried(std::optional<CollectionItem> item) {
    if (item == unnamedCarried_) return;
    unnamedCarried_ = std::move(item);
    emit unnamedCarriedChanged();
}

std::vector<std::string> ModelCollection::wornOutfit() const {
    const Profile& profile = model_.profile();
    // Before a wardrobe is read nothing says which pieces exist: the outfit goes as stored.
    if (wardrobe_.items.empty()) return profile.outfit;
    return wardrobe_.wearable(profile.outfit, profile.giftsOpened);
}

std::vector<CollectionItem> ModelCollection::items() const {
    const std::vector<std::string> offered = catalog_.characters(model_.record().today());
    std::vector<CollectionItem> items;
    // The outer loop gives the result the Collection's order, not the catalogue's. The break lists
    // an item once even when several offered characters belong to it.
    for (const CollectionItem& item : PetCollection::items())
        for (const std::string& character : offered)
            if (const auto of = PetCollection::item(character); of && *of == item) {
                items.push_back(item);
                break;
            }
    return items;
}

PetCollection::Standing ModelCollection::standing(const CollectionItem& item) const {
    return PetCollection::standing(item, claims_, model_.record().foxSeconds());
}

bool ModelCollection::claim(const CollectionItem& item, const std::string& name) {
    // The take is tried on a copy, so a refusal leaves claims_ untouched and sends no signal.
    Claims claims = claims_;
    if (!claims.take(item, name, model_.record().foxSeconds(), model_.record().today(), PetID::make())) return false;
    Log::note(Log::Category::settings, "a character of the Collection was taken");
    setClaims(std::move(claims));
    saveClaims();
    model_.choose(item.line);
    return true;
}

void ModelCollection::name(const CollectionItem& item, const std::string& name) {
    // Runs before the check below, so the wait for a name ends even when the item has no claim.
    setUnnamedCarried(std::nullopt);
    if (!claims_.has(item.line)) return;
    Claims claims = claims_;
    claims.name(item.line, name);
    // Compared before the move: afterwards claims_ already holds the new value and the local copy
    // is spent.
    const bool changed = claims != claims_;
    setClaims(std::move(claims));
    if (changed) saveClaims();
    // Looked up after setClaims, since replacing the claims could leave an earlier pointer
    // dangling. The message below does not depend on changed, so typing the same name again still
    // reaches the pet.
    const Claim* claim = claims_.claim(item.line);
    PetStageControl* pet = model_.pet();
    if (Growth::choice(model_.profile().character) == item.line && claim && claim->name && pet)
        pet->send(ShellText::named);
}

void ModelCollection::wear(const std::optional<std::string>& id, OutfitSlot slot) {
    const Profile& profile = model_.profile();
    if (id && !wardrobe_.mayWear(*id, profile.giftsOpened)) return;
    Outfit outfit = wardrobe_.wear(id, slot, profile.outfit);
    // A stored piece the wardrobe does not know this run (its pack missing for now) stays stored,
    // after the known ones: it is worn again once its pack is back, unless a piece put on since
    // holds its slot.
    for (const auto& stored : profile.outfit)
        if (!wardrobe_.item(stored)) outfit.push_back(stored);
    // An outfit equal to the stored one ends inside set, with no save and no signal.
    model_.set(&Profile::outfit, std::move(outfit));
}

void ModelCollection::takeAllOff() {
    // Unlike wear, this also drops stored pieces the wardrobe does not know, so they do not return
    // with their pack.
    model_.set(&Profile::outfit, Outfit{});
}

std::optional<std::string> ModelCollection::worn(OutfitSlot slot) const {
    // The first worn piece in the slot wins; a piece the wardrobe does not know has no slot to
    // compare and is passed over.
    for (const auto& id : wornOutfit())
        if (const auto* item = wardrobe_.item(id); item && item->slot == slot) return id;
    return std::nullopt;
}

// The answer points into wardrobe_, so it must not be kept across a readStage that brings in a new
// wardrobe.
const Wardrobe::Pack* ModelCollection::wrappedGift(const std::string& id) const {
    const std::vector<std::string>& opened = model_.profile().giftsOpened;
    for (const auto& pack : wardrobe_.packs)
        if (pack.gift && *pack.gift == id && std::find(opened.begin(), opened.end(), pack.id) == opened.end())
            return &pack;
    return nullptr;
}

void ModelCollection::openGift(const std::string& packId) {
    const auto pack = std::find_if(wardrobe_.packs.begin(), wardrobe_.packs.end(),
                                   [&](const Wardrobe::Pack& p) { return p.id == packId; });
    if (pack == wardrobe_.packs.end() || !pack->gift) return;
    const Wardrobe::Item* item = wardrobe_.item(*pack->gift);
    // A gift whose piece is not in the wardrobe stays unopened, so it can still be opened once the
    // piece is known.
    if (!item) return;
    std::vector<std::string> opened = model_.profile().giftsOpened;
    if (std::find(opened.begin(), opened.end(), pack->id) != opened.end()) return;
    opened.push_back(pack->id);
    // Copied out because set runs observers, and the steps after it should not lean on pointers
    // into wardrobe_.
    const std::string gift = item->id;
    const OutfitSlot slot = item->slot;
    // The opening is recorded first: wear checks the piece against giftsOpened and would refuse a
    // gift that is still wrapped.
    model_.set(&Profile::giftsOpened, std::move(opened));
    wear(gift, slot);
}

} // namespace pelorix
