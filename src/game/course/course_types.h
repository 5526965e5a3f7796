#pragma once
// Registers the course's component types and the resets of their statics.
void RegisterCourseTypes();
