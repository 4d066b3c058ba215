/*
 * Tests LoaderChannel against ScriptedLoader, a fake that plays both the ISP slave and the loader
 * slave behind one RecordingLink. EnsureLoader enters ISP mode, uploads the variant's loader image
 * read from the LoaderResources text when no loader answers, and starts it. Flash, Verify and
 * BlankCheck then send messages to the loader slave and read its replies. The fake keeps the last
 * loader message so its read handler can build the matching reply, and it counts sends per address
 * to script refusals. Progress values land in g_progress, which each fixture construction clears.
 */
#include "loader_channel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "ardo_result.h"
#include "hex_records.h"
#include "recording_link.h"

namespace orvik::extflash {
namespace {

using test::RecordingLink;
using ::testing::ElementsAre;

// Seven-bit form. The fixture stores it shifted left in ddcDeviceId (0x96), while the link's
// selections record the seven-bit value.
constexpr std::uint8_t kIspSlave = 0x4B;

// A loader that answers the message protocol on slave 0x37 from a flash array, with
// scripted refusals and error flags.
class ScriptedLoader : public LoaderResources {
 public:
  // 0x40000 bytes, all 0xFF, so untouched flash reads as erased; read replies mask addresses with
  // 0x3FFFF to stay inside it.
  ScriptedLoader() : flash(0x40000, 0xFF) {
    // The link records each transfer before calling these handlers, so tests can inspect both the
    // recorded bytes and the fake's state.
    link.onWrite = [this](const std::vector<std::uint8_t>& bytes) { return OnWrite(bytes); };
    link.onRead = [this](std::uint8_t* buffer, int length) { return OnRead(buffer, length); };
  }

  // Each requested name is recorded even when it is missing, so tests can check which image was
  // asked for; a missing name returns false.
  bool Text(const char* name, std::string& text) override {
    requested.push_back(name);
    auto it = resources.find(name);
    if (it == resources.end()) return false;
    text = it->second;
    return true;
  }

  // Writes to any slave other than kLoaderSlave are ISP commands: a first byte of 0x35 carries
  // loader image bytes after it, and 0xF5 starts the loader. Every other ISP write is accepted
  // without effect.
  bool OnWrite(const std::vector<std::uint8_t>& bytes) {
    if (link.slave != kLoaderSlave) {
      if (bytes[0] == 0x35) {
        uploads.push_back({bytes.begin() + 1, bytes.end()});
        uploadedSinceStart = true;
      }
      if (bytes[0] == 0xF5) {
        // After a start the loader runs if an upload came since the previous start and
        // answersAfterUpload is set, or if answersAfterStart credits remain; each start uses one
        // credit. With answersAfterStart 0 and answersAfterUpload false, it never runs.
        running = (uploadedSinceStart && answersAfterUpload) || answersAfterStart > 0;
        if (answersAfterStart > 0) --answersAfterStart;
        uploadedSinceStart = false;
        last.clear();  // a started loader answers "l"
      }
      return true;
    }
    // failWrites counts only loader-slave writes, and a failed write leaves last unchanged, so the
    // reply still matches the previous message.
    if (failWrites > 0) {
      --failWrites;
      return false;
    }
    last = bytes;
    // A block message is length, 'f', a three-byte address (high byte first), the data, then a
    // checksum, so it carries size - 6 data bytes. A message of exactly 6 bytes is end-of-data.
    if (bytes[1] == 'f' && bytes.size() > 6) {
      const std::uint32_t address = bytes[2] << 16 | bytes[3] << 8 | bytes[4];
      blocks.push_back({address, bytes.size() - 6});
      // Sends to one address are refused until refusals of them have happened. With refusals 9,
      // sends 0 to 8 are refused and the tenth is acknowledged. Only acknowledged data reaches
      // flash, but every send is recorded in blocks.
      const int send = sendsOf[address]++;
      acknowledge = send >= refusals;
      if (acknowledge)
        for (std::size_t i = 0; i + 6 < bytes.size(); ++i) flash[address + i] = bytes[5 + i];
    }
    // Records the end-of-data address; endAddress stays -1 if no such message arrives.
    if (bytes[1] == 'f' && bytes.size() == 6) endAddress = bytes[2] << 16 | bytes[3] << 8 | bytes[4];
    return true;
  }

  // A read fails while the loader is not running and for the first silentReplies reads. With no
  // message since the start it answers 'l'. Otherwise it answers 'r' plus the echoed flash type, a
  // block's error flag and acknowledge byte, or the requested flash bytes.
  bool OnRead(std::uint8_t* buffer, int length) {
    if (!running) return false;
    if (silentReplies > 0) {
      --silentReplies;
      return false;
    }
    if (last.empty()) {
      buffer[0] = 'l';
      return true;
    }
    buffer[0] = 'r';
    if (last[1] == 't') buffer[1] = last[2];
    if (last[1] == 'f') {
      buffer[1] = last.size() == 6 ? endErrorFlag : errorFlag;
      buffer[2] = acknowledge ? 1 : 0;
      buffer[3] = buffer[4] = 0;
    }
    if (last[1] == 'r') {
      const std::uint32_t address = last[2] << 16 | last[3] << 8 | last[4];
      // last[5] is the requested count, and i + 1 < length keeps the data inside the caller's
      // buffer after the 'r' byte.
      for (int i = 0; i < last[5] && i + 1 < length; ++i) buffer[1 + i] = flash[(address + i) & 0x3FFFF];
    }
    return true;
  }

  // Messages written to the loader slave, as texts of their first two bytes.
  std::vector<std::string> LoaderCommands() const {
    // Takes the second byte of each loader-slave write, the command letter, e.g. "t" for the flash
    // type message and "f" for blocks.
    std::vector<std::string> texts;
    for (const auto& t : link.transfers)
      if (t.kind == 'W' && t.slave == kLoaderSlave)
        texts.push_back(std::string(1, static_cast<char>(t.written[1])));
    return texts;
  }

  RecordingLink link;
  std::map<std::string, std::string> resources;
  std::vector<std::string> requested;
  // Bytes after the 0x35 of each upload write.
  std::vector<std::vector<std::uint8_t>> uploads;
  // Address and data length of every block message, refused sends included.
  std::vector<std::pair<std::uint32_t, std::size_t>> blocks;
  std::map<std::uint32_t, int> sendsOf;
  std::vector<std::uint8_t> flash;
  std::vector<std::uint8_t> last;
  bool running = false;
  bool uploadedSinceStart = false;
  bool acknowledge = true;
  bool answersAfterUpload = true;
  // A large credit, so by default every start answers even without a fresh upload.
  int answersAfterStart = 1000;
  int refusals = 0;
  int failWrites = 0;
  int silentReplies = 0;
  std::uint8_t errorFlag = 0;
  std::uint8_t endErrorFlag = 0;
  // -1 until an end-of-data message arrives.
  std::int64_t endAddress = -1;
};

// Record is a plain function with no context, so its values go to this global.
std::vector<std::int32_t> g_progress;
void ORVIK_PROGRESS_CALL Record(std::int32_t address) {
  g_progress.push_back(address);
}

class LoaderChannelTest : public ::testing::Test {
 protected:
  // channel_ is declared after loader_ and state_, and members initialize in declaration order, so
  // both are constructed before the channel is given them.
  LoaderChannelTest() : channel_(loader_.link, state_, loader_) {
    state_.ddcDeviceId = kIspSlave << 1;
    state_.variant = kVariantC;
    state_.progress = Record;
    // Both images are one data record at address 0 plus an end record: 16 counting bytes for
    // variant C, and 8 counting bytes from 0x80 for variant M.
    loader_.resources["LoaderC"] = test::HexRecord(0, 0, test::Counting(16)) + test::EndRecord();
    loader_.resources["LoaderMM"] = test::HexRecord(0, 0, test::Counting(8, 0x80)) + test::EndRecord();
    g_progress.clear();
  }
  // a % 251 never reaches 0xFF, so the filled range has no erased bytes.
  void Image(std::uint32_t highest, std::uint32_t dataTo) {
    for (std::uint32_t a = 0; a <= dataTo; ++a) state_.image.bytes[a] = static_cast<std::uint8_t>(a % 251);
    state_.image.highest = highest;
  }
  ScriptedLoader loader_;
  LibraryState state_;
  LoaderChannel channel_;
};

// A first start writes the ISP key, 0x15, 0x20, the 16-byte upload and the start. It selects the
// ISP slave twice, then the loader slave, and pauses 100 ms in total.
TEST_F(LoaderChannelTest, FirstStartUploadsTheVariantsImage) {
  EXPECT_EQ(channel_.EnsureLoader(), kArdoOk);
  EXPECT_THAT(loader_.requested, ElementsAre("LoaderC"));
  EXPECT_THAT(loader_.link.Writes(), ElementsAre("05 51 5A 49 53", "15", "20",
                                                 "35 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F", "F5"));
  EXPECT_THAT(loader_.link.selections, ElementsAre(kIspSlave, kIspSlave, kLoaderSlave));
  EXPECT_EQ(loader_.link.pausedMs, 100);
  EXPECT_TRUE(state_.loaderPresent);
}

// A loader that answers after its start gets neither the 0x20 write nor a second upload.
TEST_F(LoaderChannelTest, APresentLoaderIsOnlyStarted) {
  ASSERT_EQ(channel_.EnsureLoader(), kArdoOk);
  loader_.link.transfers.clear();
  ASSERT_EQ(channel_.EnsureLoader(), kArdoOk);
  EXPECT_THAT(loader_.link.Writes(), ElementsAre("05 51 5A 49 53", "15", "F5"));
  EXPECT_EQ(loader_.uploads.size(), 1u);
}

TEST_F(LoaderChannelTest, VariantPicksTheImage) {
  state_.variant = kVariantM;
  ASSERT_EQ(channel_.EnsureLoader(), kArdoOk);
  EXPECT_THAT(loader_.requested, ElementsAre("LoaderMM"));
  EXPECT_EQ(loader_.uploads.at(0), test::Counting(8, 0x80));
}

// Each problem is found before any write: an unknown variant, a missing resource, data not
// starting at address 0, and a record whose checksum is broken by the last HexRecord argument.
TEST_F(LoaderChannelTest, ImageProblemsAreRefusedBeforeAnyUpload) {
  state_.variant = kVariantUnknown;
  EXPECT_EQ(channel_.EnsureLoader(), kArdoUnknownVariant);
  state_.variant = kVariantC;
  loader_.resources.erase("LoaderC");
  EXPECT_EQ(channel_.EnsureLoader(), kArdoLoaderImageUnusable);
  loader_.resources["LoaderC"] = test::HexRecord(0, 0x10, test::Counting(16)) + test::EndRecord();
  EXPECT_EQ(channel_.EnsureLoader(), kArdoLoaderImageUnusable);
  loader_.resources["LoaderC"] = test::HexRecord(0, 0, test::Counting(16), 1) + test::EndRecord();
  EXPECT_EQ(channel_.EnsureLoader(), kArdoLoaderImageUnusable);
  EXPECT_TRUE(loader_.uploads.empty());
  EXPECT_EQ(loader_.link.Count('W'), 0);
}

// After a first upload the channel polls 4095 reads before giving up with kArdoLoaderSilent.
TEST_F(LoaderChannelTest, SilentAfterUploadGives107) {
  loader_.answersAfterStart = 0;
  loader_.answersAfterUpload = false;
  EXPECT_EQ(channel_.EnsureLoader(), kArdoLoaderSilent);
  EXPECT_EQ(loader_.link.Count('R'), 4095);
}

TEST_F(LoaderChannelTest, APresentLoaderThatNoLongerAnswersIsUploadedOnceMore) {
  ASSERT_EQ(channel_.EnsureLoader(), kArdoOk);
  loader_.answersAfterStart = 0;
  loader_.running = false;
  loader_.link.transfers.clear();
  EXPECT_EQ(channel_.EnsureLoader(), kArdoOk);
  EXPECT_THAT(loader_.link.Writes(), ElementsAre("05 51 5A 49 53", "15", "F5", "20",
                                                 "35 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F", "F5"));
  // The present loader gets 4095 unanswered reads after its start; after the re-upload, the first
  // read answers.
  EXPECT_EQ(loader_.link.Count('R'), 4095 + 1);
  // And when even that one does not answer: 4095 + 255 reads, 107.
  loader_.answersAfterUpload = false;
  loader_.running = false;
  loader_.link.transfers.clear();
  EXPECT_EQ(channel_.EnsureLoader(), kArdoLoaderSilent);
  // A loader uploaded after a failed start gets only 255 reads, not 4095.
  EXPECT_EQ(loader_.link.Count('R'), 4095 + 255);
}

TEST_F(LoaderChannelTest, SlaveSelectionFailures) {
  // Any select result other than 0 counts as failure; 19 here fails every slave.
  loader_.link.onSelect = [](std::uint8_t) { return 19; };
  EXPECT_EQ(channel_.EnsureLoader(), kArdoParametersNotSet);
  EXPECT_EQ(channel_.Flash(), kArdoParametersNotSet);
  // Failing only the loader slave still lets ISP mode work, but Flash and BlankCheck give
  // kArdoParametersNotSet.
  loader_.link.onSelect = [](std::uint8_t a) { return a == kLoaderSlave ? 19 : 0; };
  EXPECT_EQ(channel_.Flash(), kArdoParametersNotSet);
  EXPECT_EQ(channel_.BlankCheck(1), kArdoParametersNotSet);
}

TEST_F(LoaderChannelTest, IspModeNotEnteredGives102) {
  // Failing the ISP key write (first byte 0x05) means ISP mode was not entered, which gives
  // kArdoNoCommunication.
  loader_.link.onWrite = [](const std::vector<std::uint8_t>& bytes) { return bytes[0] != 0x05; };
  EXPECT_EQ(channel_.EnsureLoader(), kArdoNoCommunication);
}

// No image byte is set, so the whole image up to 0x3FF counts as erased. Only the flash type
// message and end-of-data at 0x3FF go out, and nothing is reported as progress.
TEST_F(LoaderChannelTest, AnErasedImageSendsTypeAndEndOfDataOnly) {
  state_.image.highest = 0x3FF;
  state_.addressingType = 3;
  EXPECT_EQ(channel_.Flash(), kArdoOk);
  EXPECT_THAT(loader_.LoaderCommands(), ElementsAre("t", "f"));
  const std::vector<std::string> writes = loader_.link.Writes();
  EXPECT_EQ(writes[writes.size() - 2], "02 74 03");
  EXPECT_EQ(writes.back(), "04 66 00 03 FF 00");
  EXPECT_EQ(loader_.endAddress, 0x3FF);
  EXPECT_TRUE(g_progress.empty());
}

// 300 bytes split into 244 and 56. End-of-data carries 244, the start of the last block, and
// progress reports the end of each block.
TEST_F(LoaderChannelTest, ThreeHundredBytesGoAsTwoBlocks) {
  Image(299, 299);
  state_.image.bytes[0] = 1;  // 0 % 251 would be 0: keep every byte non-erased anyway
  EXPECT_EQ(channel_.Flash(), kArdoOk);
  EXPECT_THAT(loader_.blocks,
              ElementsAre(std::make_pair(0u, std::size_t{244}), std::make_pair(244u, std::size_t{56})));
  EXPECT_EQ(loader_.endAddress, 244);
  EXPECT_THAT(g_progress, ElementsAre(244, 300));
  for (std::uint32_t a = 0; a < 300; ++a) ASSERT_EQ(loader_.flash[a], state_.image.bytes[a]);
}

// The ten 0xFF bytes at 30..39 end the first block at 30. The next block starts at 31, so the last
// nine erased bytes are sent with the data that follows.
TEST_F(LoaderChannelTest, ErasedRunsAreSkippedUpToTheirLastNine) {
  Image(99, 99);
  for (std::uint32_t a = 30; a < 40; ++a) state_.image.bytes[a] = 0xFF;
  EXPECT_EQ(channel_.Flash(), kArdoOk);
  EXPECT_THAT(loader_.blocks,
              ElementsAre(std::make_pair(0u, std::size_t{30}), std::make_pair(31u, std::size_t{69})));
  EXPECT_THAT(g_progress, ElementsAre(30, 100));
}

// The tenth send is the last: refusals 9 still succeeds, refusals 10 gives kArdoVerifyFailed with
// no eleventh send.
TEST_F(LoaderChannelTest, TenthSendIsTheLast) {
  Image(9, 9);
  loader_.refusals = 9;
  EXPECT_EQ(channel_.Flash(), kArdoOk);
  EXPECT_EQ(loader_.sendsOf[0], 10);
  loader_.sendsOf.clear();
  loader_.refusals = 10;
  EXPECT_EQ(channel_.Flash(), kArdoVerifyFailed);
  EXPECT_EQ(loader_.sendsOf[0], 10);
}

// A nonzero error flag in a block reply or in the end-of-data reply gives kArdoProgramFailed.
TEST_F(LoaderChannelTest, ErrorFlagsGive110) {
  Image(9, 9);
  loader_.errorFlag = 0x12;
  EXPECT_EQ(channel_.Flash(), kArdoProgramFailed);
  loader_.errorFlag = 0;
  loader_.endErrorFlag = 0xF1;  // the last block could not be programmed
  EXPECT_EQ(channel_.Flash(), kArdoProgramFailed);
}

// SendMessage tolerates 253 failed writes but not 254. With every write failing, 256 writes are
// made before kArdoLoaderTimeout.
TEST_F(LoaderChannelTest, MessageWritesAndReplyReads) {
  ASSERT_EQ(channel_.EnsureLoader(), kArdoOk);
  ASSERT_EQ(loader_.link.SelectSlave(kLoaderSlave), 0);
  const LoaderMessage message = FlashTypeMessage(2);
  loader_.failWrites = 253;  // the 254th write moves
  EXPECT_EQ(channel_.SendMessage(message), kArdoOk);
  loader_.failWrites = 254;  // the 255th write moves: too many all the same
  EXPECT_EQ(channel_.SendMessage(message), kArdoLoaderTimeout);
  loader_.failWrites = 1000;
  loader_.link.transfers.clear();
  EXPECT_EQ(channel_.SendMessage(message), kArdoLoaderTimeout);
  EXPECT_EQ(loader_.link.Count('W'), 256);

  loader_.failWrites = 0;
  std::uint8_t reply[2];
  // WaitReply accepts a reply after 4094 silent reads; with none at all it stops after 4096 reads.
  loader_.silentReplies = 4094;
  EXPECT_EQ(channel_.WaitReply(reply, 2), kArdoOk);
  loader_.silentReplies = 100000;
  loader_.link.transfers.clear();
  EXPECT_EQ(channel_.WaitReply(reply, 2), kArdoLoaderTimeout);
  EXPECT_EQ(loader_.link.Count('R'), 4096);
}

// The read's result decides, not the buffer contents: a failed read is no reply even with 'r' in
// the buffer.
TEST_F(LoaderChannelTest, AFailedReadWithAnRInTheBufferIsNoReply) {
  ASSERT_EQ(channel_.EnsureLoader(), kArdoOk);
  loader_.link.onRead = [](std::uint8_t* buffer, int) {
    buffer[0] = 'r';
    return false;
  };
  std::uint8_t reply[5];
  EXPECT_EQ(channel_.WaitReply(reply, 5), kArdoLoaderTimeout);
}

// Progress after each 31-byte read is 31, 62, 93 and finally 100 at highest + 1. Byte 70 lies in
// the third read (62..92), so a mismatch there stops with 62 as the last report.
TEST_F(LoaderChannelTest, VerifyComparesInBlocksOf31) {
  Image(99, 99);
  for (std::uint32_t a = 0; a <= 99; ++a) loader_.flash[a] = state_.image.bytes[a];
  EXPECT_EQ(channel_.Verify(), kArdoOk);
  EXPECT_THAT(g_progress, ElementsAre(31, 62, 93, 100));
  g_progress.clear();
  loader_.flash[70] ^= 1;
  EXPECT_EQ(channel_.Verify(), kArdoVerifyFailed);
  EXPECT_THAT(g_progress, ElementsAre(31, 62));
}

// A one-kilobyte check gives 37 * 28 = 1036 progress reports, from 1 to 1036, and ends with the
// ISP slave selected again.
TEST_F(LoaderChannelTest, BlankCheckOfOneKilobyte) {
  EXPECT_EQ(channel_.BlankCheck(1), kArdoOk);
  ASSERT_EQ(g_progress.size(), 37u * 28u);
  EXPECT_EQ(g_progress.front(), 1);
  EXPECT_EQ(g_progress.back(), 1036);
  EXPECT_EQ(loader_.link.selections.back(), kIspSlave);
}

// Byte 60 lies in the 28-byte span 56..83, and the last progress is 84, the end of that span. The
// ISP slave is selected again even on failure.
TEST_F(LoaderChannelTest, BlankCheckFindsData) {
  loader_.flash[60] = 0x00;
  EXPECT_EQ(channel_.BlankCheck(256), kArdoVerifyFailed);
  EXPECT_EQ(g_progress.back(), 84);
  EXPECT_EQ(loader_.link.selections.back(), kIspSlave);
}

// The read message is never written, so only the alive check's single read happens and no progress
// is reported.
TEST_F(LoaderChannelTest, BlankCheckWhoseReadMessageCannotBeWrittenGives109) {
  ASSERT_EQ(channel_.EnsureLoader(), kArdoOk);
  loader_.failWrites = 100000;
  loader_.link.transfers.clear();
  EXPECT_EQ(channel_.BlankCheck(1), kArdoLoaderTimeout);
  EXPECT_EQ(loader_.link.Count('R'), 1);  // the alive check only: no reply read
  EXPECT_TRUE(g_progress.empty());
}

// BlankCheck returns EnsureLoader's own error and still switches back to the ISP slave.
TEST_F(LoaderChannelTest, BlankCheckKeepsTheLoadersResult) {
  state_.variant = kVariantUnknown;
  EXPECT_EQ(channel_.BlankCheck(1), kArdoUnknownVariant);
  EXPECT_EQ(loader_.link.selections.back(), kIspSlave);
}

}  // namespace
}  // namespace orvik::extflash
