// Content names clips by resource path and rolloff modes by name.
#include "engine/audio/register.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/content/json_convert.h"
#include "engine/core/type_info.h"
#include "support/asset_field.h"
#include "support/test_world.h"

namespace {

// Checks that registering the audio components makes them findable by name and gives clip fields a
// JSON converter. A clip is read from its resource path and written back as that path. A missing
// clip fails with the path in the error, a number fails too, and JSON null succeeds and leaves the
// field empty. RegisterAudioComponents has to run before the registries are asked.
TEST(AudioRegistration, ClipFieldsReadResourcePaths) {
  engine::RegisterAudioComponents();
  EXPECT_NE(engine::TypeRegistry::Find("AudioSource"), nullptr);
  EXPECT_NE(engine::TypeRegistry::Find("AudioListener"), nullptr);
  const engine::JsonConverter* c = engine::JsonConverters::Find(typeid(engine::AudioClipPtr));
  ASSERT_NE(c, nullptr);

  engine::AudioClipPtr clip;
  std::string error;
  ASSERT_TRUE(c->read(nlohmann::json("Sounds/Effects/Coin"), &clip, error)) << error;
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(c->write(&clip), nlohmann::json("Sounds/Effects/Coin"));

  EXPECT_FALSE(c->read(nlohmann::json("Sounds/Effects/Missing"), &clip, error));
  EXPECT_NE(error.find("Sounds/Effects/Missing"), std::string::npos);
  EXPECT_FALSE(c->read(nlohmann::json(3), &clip, error));
  EXPECT_TRUE(c->read(nlohmann::json(), &clip, error));
  EXPECT_EQ(clip, nullptr);

  const auto* names = engine::JsonConverters::EnumNames(typeid(engine::AudioRolloffMode));
  ASSERT_NE(names, nullptr);
  // Pins the number of rolloff modes, so adding a named mode means changing this line too.
  EXPECT_EQ(names->size(), 2u);
}

class AudioClipRefs : public testing_support::TestWorld {};

TEST_F(AudioClipRefs, ReadLikeEveryAssetKind) {
  engine::RegisterAudioComponents();
  // The array is the value of the wrong type: it must be refused with the last text, even though
  // the path inside it is a good one.
  testing_support::ExpectAssetKindReads({"audio clip", testing_support::ReadAndWriteBack<engine::AudioClipPtr>,
                                         "Sounds/Effects/Coin", nlohmann::json::array({"Sounds/Effects/Coin"}),
                                         "expected the resource path of an audio clip or null"});
}

}  // namespace
