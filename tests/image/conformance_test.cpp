// Every public test picture in the conformance folder through the loader,
// checked against the outcome, size and alpha listed in expected.tsv.
// Where the table leaves the outcome open, the kit follows the lean it
// gives; "either" accepts both, but a picture that loads must still have
// the listed size and alpha.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "image/loader.h"

namespace kit::image {
namespace {

struct Row {
  std::string path, outcome, lean;
  int width = 0, height = 0;
  bool alpha = false;
};

std::vector<Row> ReadExpectations() {
  std::vector<Row> rows;
  std::ifstream in(std::string(QUORVEL_CONFORMANCE_DIR) + "/expected.tsv");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    std::stringstream fields(line);
    for (std::string field; std::getline(fields, field, '\t');) f.push_back(field);
    if (f.size() < 6) continue;
    Row row{f[0], f[1], f[2]};
    row.width = f[3] == "-" ? 0 : std::stoi(f[3]);
    row.height = f[4] == "-" ? 0 : std::stoi(f[4]);
    row.alpha = f[5] == "yes";
    rows.push_back(row);
  }
  return rows;
}

void CheckFolder(const std::string& folder) {
  std::vector<Row> rows = ReadExpectations();
  if (rows.empty()) GTEST_SKIP() << "no conformance pictures at " << QUORVEL_CONFORMANCE_DIR;
  int checked = 0;
  for (const Row& row : rows) {
    if (row.path.rfind(folder + "/", 0) != 0) continue;
    ++checked;
    Picture picture;
    DecodeError reason = DecodeError::kNone;
    LoadError result =
        LoadPictureFile(std::string(QUORVEL_CONFORMANCE_DIR) + "/" + row.path, picture, &reason);
    bool loaded = result == LoadError::kNone;
    std::string expected = row.outcome == "open" ? row.lean : row.outcome;
    if (expected == "loads") {
      EXPECT_TRUE(loaded) << row.path << ": " << DecodeErrorName(reason);
    } else if (expected == "-1") {
      EXPECT_FALSE(loaded) << row.path << " loaded as " << picture.width << "x" << picture.height;
    }
    if (loaded) {
      EXPECT_EQ(picture.width, row.width) << row.path;
      EXPECT_EQ(picture.height, row.height) << row.path;
      EXPECT_EQ(picture.has_alpha, row.alpha) << row.path;
      EXPECT_EQ(picture.pixels.size(), std::size_t(picture.width) * std::size_t(picture.height))
          << row.path;
    }
  }
  EXPECT_GT(checked, 0) << "no rows for " << folder;
}

TEST(Conformance, Bmp) { CheckFolder("bmp"); }
TEST(Conformance, Png) { CheckFolder("png"); }
TEST(Conformance, Jpeg) { CheckFolder("jpeg"); }
TEST(Conformance, Tga) { CheckFolder("tga"); }
TEST(Conformance, Dds) { CheckFolder("dds"); }

}  // namespace
}  // namespace kit::image
