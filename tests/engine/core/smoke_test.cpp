/*
 * Checks that stepping three frames advances the engine's frame count to three.
 */
#include "support/test_world.h"
using Smoke = testing_support::TestWorld;
TEST_F(Smoke, Frames) { StepFrames(3); EXPECT_EQ(engine().time().frameCount, 3); }
