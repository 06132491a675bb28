/*
 * Records and scripts the kit calls made by the viewer tests. IsKeyDown, QueryImageSize and
 * DrawImageStretched read and append to one function-local static FakeKit, which the fake_kit
 * functions set up and inspect. A test calls Reset first and then SetKeysDown for each frame's
 * script, optionally followed by ChangeKeyBefore. It then runs the code under test and reads the
 * logs. The state outlives each test, so whatever is not reset carries over.
 */
#include "fake_kit.h"

#include <array>
#include <map>

namespace fake_kit {
namespace {

// One scheduled change. Just before the occurrence-th query of `queried`, `key` starts answering
// `answer`, and it keeps that answer until SetKeysDown or Reset.
struct KeyChange {
  std::int32_t queried;
  int occurrence;
  std::int32_t key;
  std::int32_t answer;
};

struct FakeKit {
  std::array<std::int32_t, 256> keyAnswers{};
  std::vector<KeyChange> keyChanges;
  std::vector<std::int32_t> keyQueries;
  std::map<ImageHandle, std::pair<std::int32_t, std::int32_t>> pictures;
  std::vector<ImageHandle> sizeQueries;
  std::vector<StretchedDraw> stretchedDraws;
};

FakeKit& Kit() {
  static FakeKit kit;
  return kit;
}

// Counts only earlier queries of the key. IsKeyDown adds 1 before it records the current query, so
// the first query of a frame is occurrence 1.
int QueriesSoFar(std::int32_t key) {
  int count = 0;
  for (std::int32_t queried : Kit().keyQueries) count += queried == key;
  return count;
}

}  // namespace

void Reset() { Kit() = FakeKit{}; }

void SetKeysDown(const std::vector<std::int32_t>& keys) {
  Kit().keyAnswers.fill(0);
  // at() throws for a code outside 0 to 255 rather than writing past the array.
  for (std::int32_t key : keys) Kit().keyAnswers.at(key) = 1;
  Kit().keyChanges.clear();
  Kit().keyQueries.clear();
}

void SetKeyAnswer(std::int32_t key, std::int32_t answer) { Kit().keyAnswers.at(key) = answer; }

void ChangeKeyBefore(std::int32_t queried, int occurrence, std::int32_t key,
                     std::int32_t answer) {
  Kit().keyChanges.push_back({queried, occurrence, key, answer});
}

const std::vector<std::int32_t>& KeyQueries() { return Kit().keyQueries; }

void AddPicture(ImageHandle image, std::int32_t width, std::int32_t height) {
  Kit().pictures[image] = {width, height};
}

const std::vector<ImageHandle>& SizeQueries() { return Kit().sizeQueries; }

const std::vector<StretchedDraw>& StretchedDraws() { return Kit().stretchedDraws; }

}  // namespace fake_kit

std::int32_t IsKeyDown(std::int32_t key_code) {
  fake_kit::FakeKit& kit = fake_kit::Kit();
  const int occurrence = fake_kit::QueriesSoFar(key_code) + 1;
  for (const fake_kit::KeyChange& change : kit.keyChanges) {
    if (change.queried == key_code && change.occurrence == occurrence) {
      // Every matching change applies, in the order it was scheduled, so a later change for the
      // same key wins.
      kit.keyAnswers.at(change.key) = change.answer;
    }
  }
  kit.keyQueries.push_back(key_code);
  return kit.keyAnswers.at(key_code);
}

std::int32_t QueryImageSize(ImageHandle image, std::int32_t* width, std::int32_t* height) {
  fake_kit::FakeKit& kit = fake_kit::Kit();
  kit.sizeQueries.push_back(image);
  auto found = kit.pictures.find(image);
  if (found == kit.pictures.end()) return -1;
  *width = found->second.first;
  *height = found->second.second;
  return 0;
}

std::int32_t DrawImageStretched(std::int32_t left, std::int32_t top, std::int32_t right,
                                std::int32_t bottom, ImageHandle image,
                                std::int32_t transparency) {
  fake_kit::Kit().stretchedDraws.push_back({left, top, right, bottom, image, transparency});
  return 0;
}
