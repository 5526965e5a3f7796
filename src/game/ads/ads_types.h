#pragma once
// Registers the publisher ad components as content types.
void RegisterAdsTypes();
