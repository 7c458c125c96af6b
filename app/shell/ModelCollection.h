#pragma once
// The app model's Collection and wardrobe: the stage's outfits and character packs, the claims of
// "claims.json", and the actions the Collection, Wardrobe and Settings windows call. Outfit and gift
// changes are profile settings, so they go through the model and reach the pet like any other.
#include "packs/Collection.h"
#include "packs/Outfits.h"
#include "packs/PackCatalog.h"
#include "petlife/Growth.h"
#include "petlife/FileLoad.h"

#include <QObject>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pelorix {

class AppModel;

class ModelCollection : public QObject {
    Q_OBJECT

  public:
    explicit ModelCollection(AppModel& model);

    const Wardrobe& wardrobe() const { return wardrobe_; }
    const PackCatalog& catalog() const { return catalog_; }
    const Claims& claims() const { return claims_; }
    // A dragon kept from before the Collection that still waits for its name.
    const std::optional<CollectionItem>& unnamedCarried() const { return unnamedCarried_; }
    void setUnnamedCarried(std::optional<CollectionItem> item);
    // The Collection items of the characters offered today.
    std::vector<CollectionItem> items() const;
    PetCollection::Standing standing(const CollectionItem& item) const;
    // Takes a ready item with the name as typed and a new pet id, saves the claims and puts the
    // character on the desktop; a refused take changes nothing.
    bool claim(const CollectionItem& item, const std::string& name);
    // Renames a taken item's claim; the stage hears of it when that character is on the desktop.
    void name(const CollectionItem& item, const std::string& name);
    // Puts a piece on in its slot, or with no id takes the slot's piece off; a wrapped gift is refused.
    // The one way the outfit changes, so every window shows what the pet wears. Stored pieces the
    // wardrobe does not know are kept.
    void wear(const std::optional<std::string>& id, OutfitSlot slot);
    void takeAllOff();
    std::optional<std::string> worn(OutfitSlot slot) const;
    // The pieces the pet wears: the stored outfit less what the wardrobe no longer offers.
    std::vector<std::string> wornOutfit() const;
    const Wardrobe::Pack* wrappedGift(const std::string& id) const;
    // Records the pack's gift as opened and puts the piece on; an opened or unknown pack changes nothing.
    void openGift(const std::string& packId);
    void saveClaims();

    // Start-up: reads the stage's manifest and outfits; answers whether a catalogue was read.
    bool readStage(const std::optional<std::filesystem::path>& stage);
    // Start-up: reads "claims.json", or makes the first claims from what the user had before.
    void openClaims(const std::filesystem::path& folder, double now, OnDamage onDamage,
                    const std::string& character, const Growth& growth, const std::string& today);
    // After everything was deleted: no claims and nothing waiting for a name.
    void forget();

  Q_SIGNALS:
    void wardrobeChanged();
    void claimsChanged();
    void unnamedCarriedChanged();

  private:
    void setClaims(Claims claims);

    AppModel& model_;
    Wardrobe wardrobe_;
    PackCatalog catalog_ = PackCatalog::initial();
    Claims claims_;
    std::optional<CollectionItem> unnamedCarried_;
};

} // namespace pelorix
