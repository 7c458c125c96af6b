#include "pet/PetMark.h"
#include "pet/PetWords.h"

#include "shell/Pages.h"

#include <algorithm>
#include <cmath>

namespace pelorix {

namespace {

constexpr std::uint32_t orange = 0xFF9500;
constexpr std::uint32_t green = 0x34C759;
constexpr std::uint32_t indigo = 0x5856D6;

} // namespace

PetMark::PetMark(PetDesktop& desktop) : desktop_(desktop) {}

PetMark::~PetMark() {
    *alive_ = false;
}

std::optional<MarkSymbol> PetMark::symbol(const std::optional<Shown>& shown, bool waiting, bool askedNow) {
    using PetWords::said;
    if (waiting) return MarkSymbol{"bell.fill", orange, said("A pairing code is waiting")};
    if (askedNow) return MarkSymbol{"person.2.fill", orange, said("Your friend asks to play together")};
    if (shown == Shown::here) return MarkSymbol{"circle.fill", green, said("Your friend is here")};
    if (shown == Shown::asleep) return MarkSymbol{"moon.fill", indigo, said("Your friend's pet is asleep")};
    return std::nullopt;
}

std::string PetMark::caption(const std::string& name, const std::string& gesture) {
    using PetWords::said;
    // The nickname is the friend's own: put in as it stands.
    const std::string who = name.empty() ? said("Your friend") : name;
    if (gesture == "poke") return said("%1 poked me", {who});
    if (gesture == "tickle") return said("%1 tickled me", {who});
    if (gesture == "treat") return said("%1 gave me a treat", {who});
    if (gesture == "kick") return said("%1 kicked me", {who});
    return said("%1 petted me", {who});
}

std::uint32_t PetMark::color(Accent accent) {
    return accentColor(accent);
}

void PetMark::attach(PetPanel* parent) {
    if (mark_) mark_->orderOut();
    parent_ = parent;
    update();
}

void PetMark::update() {
    const auto look = symbol(shown, waiting, askedNow);
    if (!parent_ || !look || !parent_->visible()) {
        if (mark_) mark_->orderOut();
        return;
    }
    if (!mark_) mark_ = desktop_.makeMark(false);
    if (!mark_) return;
    mark_->showSymbol(*look);
    const WorldRect f = parent_->frame();
    // Over the head it speaks of: the window's corner can lie far above and beside the pets (a pair
    // of pets gets a wide, tall window). Without a head, 4 points inside the window's top right
    // corner (world y runs downward).
    WorldRect at{f.x + f.w - side - inset, f.y + inset, side, side};
    if (const auto head = over ? over() : std::nullopt; head && std::isfinite(head->x) && std::isfinite(head->y))
        at = {std::round(f.x + head->x - side / 2), std::round(f.y + head->y - side - above), side, side};
    if (!(mark_->frame() == at)) mark_->setFrame(at);
    if (!mark_->visible()) mark_->orderFront();
}

void PetMark::felt(const std::string& name, const std::string& gesture, Accent accent) {
    showLabel(caption(name, gesture), color(accent));
}

void PetMark::showLabel(const std::string& text, std::uint32_t tint) {
    // A caption while the pet cannot be seen is dropped, not kept for later.
    if (!parent_ || !parent_->visible()) return;
    if (!label_) label_ = desktop_.makeMark(true);
    if (!label_) return;
    label_->showCaption(text, tint);
    const WorldPoint fitted = label_->fit(text);
    const double w = std::min(widest, fitted.x + 12), h = fitted.y + 6;
    const WorldRect f = parent_->frame();
    // Its top edge lies 26 points below the pet window's top, clear of the mark.
    label_->setFrame({f.x + f.w / 2 - w / 2, f.y + side + 8, w, h});
    if (!label_->visible()) label_->orderFront();
    const int showing = ++labelShowing_;
    std::weak_ptr<bool> alive = alive_;
    desktop_.later(labelSeconds, [this, alive, showing] {
        if (alive.lock() && showing == labelShowing_) hideLabel();
    });
}

void PetMark::hideLabel() {
    ++labelShowing_;
    if (label_) label_->orderOut();
}

} // namespace pelorix
