// Text files read in pieces: what a read gives where a line, a "\r\n" or a number crosses from one piece
// of the file to the next, reads cut at their limit, and that only the part being read is read.
#include "runner/File/File_TextReader.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/null/MemoryFileSystem.h"

namespace {

constexpr size_t kPiece = kFileTextReadPiece;

std::unique_ptr<FileTextReader> OpenText(platform::MemoryFileSystem& fs, const std::string& bytes, bool fold) {
  fs.AddFile("/t.txt", bytes);
  return FileTextReader::Open("/t.txt", fold);
}

TEST(FileTextReader, LineEndsAndNumbersThatCrossAPieceReadWhole) {
  platform::ScopedMemoryFileSystem memory;
  bool cut = true;

  // "\r\n" split between two pieces: folded to "\n" in a text-mode read, kept as it stands otherwise.
  const std::string split = std::string(kPiece - 1, 'x') + "\r\ny";
  for (const bool fold : {true, false}) {
    SCOPED_TRACE(fold);
    auto reader = OpenText(memory.fs, split, fold);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->TakeLine(SIZE_MAX, &cut), std::string(kPiece - 1, 'x') + (fold ? "\n" : "\r\n"));
    EXPECT_FALSE(cut);
    EXPECT_EQ(reader->TakeLine(SIZE_MAX, &cut), "y");
    EXPECT_TRUE(reader->Eof());
  }
  // A '\r' that ends the file stays.
  auto last = OpenText(memory.fs, std::string(kPiece - 1, 'x') + "\r", true);
  EXPECT_EQ(last->TakeLine(SIZE_MAX, &cut).size(), kPiece);

  // A number whose digits straddle the pieces, after white space that fills the first.
  auto number = OpenText(memory.fs, std::string(kPiece - 3, ' ') + "12.75e1 x\n", false);
  double value = 0;
  EXPECT_EQ(number->ReadReal(&value, SIZE_MAX), kPiece - 3 + 7);
  EXPECT_EQ(value, 127.5);
  EXPECT_EQ(number->TakeToLineEnd(SIZE_MAX, &cut), " x");
  EXPECT_EQ(number->ReadReal(&value, SIZE_MAX), 0u) << "no number: the line end stays";
  EXPECT_TRUE(number->AtLineEnd());
  EXPECT_EQ(number->GetC(), '\n');
  EXPECT_EQ(number->GetC(), -1);
}

TEST(FileTextReader, ALineLongerThanTheLimitComesInPartsAndOnlyWhatIsReadIsRead) {
  platform::ScopedMemoryFileSystem memory;
  const std::string line = std::string(3 * kPiece + 5, 'z') + "\n";
  auto reader = OpenText(memory.fs, line + "next\r\n" + std::string(8 * kPiece, 'q'), false);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(memory.fs.bytesRead, static_cast<int64_t>(kPiece)) << "the open reads one piece, not the file";

  bool cut = false;
  EXPECT_EQ(reader->TakeLine(2 * kPiece, &cut), line.substr(0, 2 * kPiece));
  EXPECT_TRUE(cut);
  EXPECT_EQ(reader->TakeLine(SIZE_MAX, &cut), line.substr(2 * kPiece));
  EXPECT_FALSE(cut);
  EXPECT_EQ(reader->TakeToLineEnd(2, &cut), "ne");
  EXPECT_TRUE(cut);
  EXPECT_EQ(reader->TakeToLineEnd(2, &cut), "xt");
  EXPECT_FALSE(cut) << "the limit met the line end";
  EXPECT_EQ(reader->TakeLine(SIZE_MAX, &cut), "\r\n");
  EXPECT_LT(memory.fs.bytesRead, static_cast<int64_t>(6 * kPiece)) << "the rest of the file is never read";

  // A text holds its bytes as they are, byte-order mark and all.
  auto text = FileTextReader::FromText("\xEF\xBB\xBFok");
  EXPECT_EQ(text->TakeLine(SIZE_MAX, &cut), "\xEF\xBB\xBFok");
  EXPECT_TRUE(text->Eof());
}

}  // namespace
