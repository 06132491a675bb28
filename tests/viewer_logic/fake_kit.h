// A stand-in for the kit operations the viewer's logic calls (IsKeyDown,
// QueryImageSize, DrawImageStretched), so it runs without a window. Key
// answers are scripted per query, so a key can change between two queries
// of one frame; every query and every draw is recorded.
#pragma once

#include <cstdint>
#include <vector>

#include <kit/kit.h>

namespace fake_kit {

struct StretchedDraw {
  std::int32_t left, top, right, bottom;
  ImageHandle image;
  std::int32_t transparency;
  bool operator==(const StretchedDraw&) const = default;
};

// Every key up, no pictures, every log empty, no changes scheduled.
void Reset();

// Starts a frame's script: these keys answer 1, all others 0. Clears the
// key query log and the scheduled changes.
void SetKeysDown(const std::vector<std::int32_t>& keys);

// A key's raw answer, also one the real kit never gives (such as 2).
void SetKeyAnswer(std::int32_t key, std::int32_t answer);

// Just before the occurrence-th query of `queried` since SetKeysDown
// (counting from 1), `key` starts answering `answer`.
void ChangeKeyBefore(std::int32_t queried, int occurrence, std::int32_t key,
                     std::int32_t answer);

// The keys asked since SetKeysDown, in order.
const std::vector<std::int32_t>& KeyQueries();

// A picture the size query knows; any other handle fails the query.
void AddPicture(ImageHandle image, std::int32_t width, std::int32_t height);
const std::vector<ImageHandle>& SizeQueries();

const std::vector<StretchedDraw>& StretchedDraws();

}  // namespace fake_kit
