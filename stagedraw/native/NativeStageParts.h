#pragma once
// The native stage's pieces, for the stage's own files: its face (NativeStage.h) holds them through
// one pointer, so that its users build without the scene graph, the character and the rest.
#include "character/Zones.h"
#include "core/FrameDescription.h"
#include "draw/NativeScene.h"
#include "draw/Node.h"
#include "model/ClipMixer.h"
#include "model/GLTFModel.h"
#include "native/BodyCues.h"
#include "native/BodyMotion.h"
#include "native/BodyPose.h"
#include "native/BodyRig.h"
#include "native/EffectsFeed.h"
#include "native/Face.h"
#include "native/Fire.h"
#include "native/FrameHold.h"
#include "native/NativeProps.h"
#include "native/NativeStage.h"
#include "native/OpenedModel.h"
#include "native/Outfits.h"
#include "native/PartnerSight.h"
#include "native/StageCharacter.h"
#include "native/StageLayers.h"
#include "native/StageNodes.h"
#include "native/StageSurface.h"
#include "native/ViewFraming.h"
#include "rig/CharacterRig.h"
#include "rig/CharacterSlots.h"
#include "rig/ClipPlayer.h"
#include "rig/Procedural.h"
#include "scene/NativeAlarm.h"

#include <memory>
#include <vector>

namespace pelorix {

// In the order they are made; the alarm clock hands the scene graph its nodes.
struct NativeStage::Parts {
    Parts() : alarmClock(std::make_unique<NativeAlarm>()), nodes(std::move(alarmClock->owned)) {}

    std::unique_ptr<NativeAlarm> alarmClock;
    native::StageNodes nodes;
    native::ViewFraming framing;

    // Frame hold and picking.
    native::FrameHold hold;

    // Character, rig, face, fire, wardrobe.
    std::unique_ptr<NativeProps> propsHolder;
    native::StageCharacter character;
    native::BodyRig body;
    native::Face face;
    native::Fire fire;
    native::Outfits outfits;

    // Motion and effects.
    native::BodyMotion motion;
    native::EffectsFeed effectsFeed;

    // Where worn items sit on the loaded body.
    native::Outfits::Body wornBody() const;
    // The skin's sample points as posed now.
    std::vector<Vec3f> samplePoints() const;
};

} // namespace pelorix
