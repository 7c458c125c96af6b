/*
 * Builds the gifts strip from the published state and the send form, so that names, sentence and
 * send rule match those of the other Together screens.
 */
#include "together/views/HomeTogether.h"

namespace pelorix::HomeTogether {

Strip strip(const Together::Published& pub, const TogetherScreens::Composer& composer) {
    Strip shown;
    shown.holdsOne = pub.keepsakes.waiting >= 1;
    for (const auto& id : GiftCatalog::offered()) shown.choices.push_back({id, TogetherScreens::giftName(id)});
    shown.choices.push_back({"letter", TogetherScreens::phrase("Letter")});
    // A form on an id that is not listed leaves chosen at -1.
    for (std::size_t i = 0; i < shown.choices.size(); ++i)
        if (shown.choices[i].id == composer.what()) shown.chosen = static_cast<int>(i);
    shown.sendEnabled = composer.canSend(pub);
    shown.sentence = TogetherScreens::sentLine(pub.sentNote);
    shown.sentenceArgs = TogetherScreens::sentArgs(pub.sentNote);
    return shown;
}

} // namespace pelorix::HomeTogether
