/*
 * Runs isClipId over a table of good and bad ids. The good ones have an accepted language part,
 * one or more name parts that start with a lowercase letter, and a closing number, within 40 bytes
 * in all.
 */
#include "protocol/VoiceClipId.h"

#include <gtest/gtest.h>
#include <string>

using pelorix::Brain::Voice::isClipId;

TEST(VoiceClipId, OneRuleForStageAndShell) {
    const struct {
        // Owning strings, because the two length cases are built from temporaries that a bare
        // pointer would outlive.
        std::string id;
        bool clip;
    } cases[] = {
        {"voice.en.hello.1", true},
        {"voice.x.sneeze.12", true},
        {"voice.en.say.hi2.3", true},
        {"voice.ja.a.b.c.0", true},
        {"voice.fr.hello.1", false},
        {"voice.en.Hello.1", false},
        {"voice.en.hello", false},
        {"voice.en.hello.x1", false},
        {"voice.en..1", false},
        {"voice.en.2hi.3", false},
        {"voice.en.hello.", false},
        {"voice.en.hello.2.", false},
        // The two readings once disagreed here: an empty name part is no clip id.
        {"voice.en.a..1", false},
        {"voice.en.a.", false},
        {"voice.en.a.b..1", false},
        {"voice..a.1", false},
        {"voice.en.h\xc3\xa9llo.2", false},
        {"", false},
        {"voice.de." + std::string(29, 'a') + ".1", true}, // 40 bytes
        {"voice.de." + std::string(30, 'a') + ".1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isClipId(c.id), c.clip) << c.id;
}
