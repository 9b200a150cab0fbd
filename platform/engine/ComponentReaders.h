// The readers of the engine's own component kinds, one per key, kept in
// small files by group: drawing (sprite, text, mask, particles, trail),
// widgets (button, slider, input, dropdown, scroll) and playback (sound,
// animator, rotator). ComponentRegistry::AddEngineKinds registers them.
#pragma once

#include "platform/engine/ComponentRegistry.h"

namespace turfswap {

void ReadSprite(SceneLoader& loader, const JsonReader& r, SceneObject& o);
void ReadText(SceneLoader& loader, const JsonReader& r, SceneObject& o);
void ReadMask(SceneLoader& loader, const JsonReader& r, SceneObject& o);
void ReadParticles(SceneLoader& loader, const JsonReader& r, SceneObject& o);
void ReadTrail(SceneLoader& loader, const JsonReader& r, SceneObject& o);

void ReadButton(SceneLoader& loader, const JsonReader& r, SceneObject& o);
void ReadSlider(SceneLoader& loader, const JsonReader& r, SceneObject& o);
void ReadInput(SceneLoader& loader, const JsonReader& r, SceneObject& o);
void ReadDropdown(SceneLoader& loader, const JsonReader& r, SceneObject& o);
void ReadScroll(SceneLoader& loader, const JsonReader& r, SceneObject& o);

void ReadSound(SceneLoader& loader, const JsonReader& r, SceneObject& o);
void ReadAnimator(SceneLoader& loader, const JsonReader& r, SceneObject& o);
void ReadRotator(SceneLoader& loader, const JsonReader& r, SceneObject& o);

}  // namespace turfswap
