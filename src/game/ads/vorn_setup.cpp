/*
 * Calls the publisher service's setup from OnCreate and describes no fields.
 */
#include "game/ads/vorn_setup.h"

#include "sdk/publisher.h"

void VornSetup::Describe(engine::TypeBuilder& /*t*/) {}

void VornSetup::OnCreate() { sdk::Publisher::Service().Setup(); }
