#pragma once
// McmDevice: the chip-specific work behind an engine context, one object per selected
// device type.  FlashMcmDevice serves the flash device family (every type but 18 and 19),
// RomMcmDevice the ROM device family.  The context forwards its device operations here
// unchanged and passes the name text of the selected type where an operation takes one
// (`typeName`: the section name of the CRC files and part of the dump-file name).
//
// Conventions of every operation:
//   - the result is a FlashErrorNumber (0 = success); 77 = not supported by the family;
//   - a delay of 0 means the default delay of the activity;
//   - flags are plain booleans (the COM frame has already normalised VARIANT_BOOL);
//   - MISR outs are MisrText ("%02X " per byte, 48 characters) or empty when not read;
//   - results/MISRs outs are CombinedResults / CombinedMisrs ("...@@@...@@@...@@@...");
//   - `progressStart` set: the operation starts its own progress count; clear: it goes on
//     counting in the count of the larger operation that called it.
// The order of the operations below is the slot order of the interface.

#include <cstdint>
#include <string>

namespace orvik::flash {

// Activities of GetDelayDefault.
enum EActivity : std::int32_t {
  kActivityEnterIsp = 0,
  kActivityErase = 1,
  kActivityVerify = 2,
  kActivityWrite = 3,
  kActivityLeaveIsp = 4,
};

class McmDevice {
 public:
  virtual ~McmDevice() = default;

  // 1
  virtual std::int32_t AutoExecute(const std::string& typeName, std::int32_t writeDelay, bool enterIsp,
                                   bool quickErase, bool includeTest, bool blankCheck,
                                   std::string& erasedResults, std::string& writtenResults,
                                   std::string& erasedMisrs, std::string& writtenMisrs) = 0;
  // 2
  virtual std::int32_t CreateDumpFile(const std::string& hexFileName, const std::string& typeName) = 0;
  // 3
  virtual std::int32_t EnterISP(std::int32_t delay) = 0;
  // 4
  virtual std::int32_t EraseFlashCharacter(std::int32_t delay, const std::string& typeName, bool blankCheck,
                                           std::string& misr, bool progressStart) = 0;
  // 5
  virtual std::int32_t EraseFlash(std::int32_t delay, const std::string& typeName, bool blankCheck,
                                  bool includeTest, std::string& results, std::string& misrs) = 0;
  // 6
  virtual std::int32_t EraseFlashManual(std::int32_t delay, std::int32_t modeByte, std::int32_t firstSector,
                                        std::int32_t lastSector, bool progressStart) = 0;
  // 7, 8, 9
  virtual std::int32_t EraseFlashPacket26(std::int32_t delay, const std::string& typeName, bool blankCheck,
                                          std::string& misr, bool progressStart) = 0;
  virtual std::int32_t EraseFlashProgram(std::int32_t delay, const std::string& typeName, bool blankCheck,
                                         std::string& misr, bool progressStart) = 0;
  virtual std::int32_t EraseFlashTest(std::int32_t delay, const std::string& typeName, bool blankCheck,
                                      std::string& misr, bool progressStart) = 0;
  // 10
  virtual std::int32_t LeaveISP() = 0;
  // 11
  virtual std::int32_t VerifyErasedFlashCharacter(std::int32_t delay, const std::string& typeName,
                                                  std::string& misr) = 0;
  // 12
  virtual std::int32_t VerifyErasedFlash(std::int32_t delay, const std::string& typeName, bool includeTest,
                                         std::string& results, std::string& misrs) = 0;
  // 13
  virtual std::int32_t VerifyErasedFlashManual(std::int32_t delay, std::int32_t modeByte,
                                               std::int32_t firstLine, std::int32_t lastLine,
                                               std::string& misr) = 0;
  // 14, 15, 16
  virtual std::int32_t VerifyErasedFlashPacket26(std::int32_t delay, const std::string& typeName,
                                                 std::string& misr) = 0;
  virtual std::int32_t VerifyErasedFlashProgram(std::int32_t delay, const std::string& typeName,
                                                std::string& misr) = 0;
  virtual std::int32_t VerifyErasedFlashTest(std::int32_t delay, const std::string& typeName,
                                             std::string& misr) = 0;
  // 17
  virtual std::int32_t VerifyWrittenFlashCharacter(std::int32_t delay, const std::string& typeName,
                                                   std::string& misr, bool progressStart) = 0;
  // 18
  virtual std::int32_t VerifyWrittenFlash(std::int32_t delay, const std::string& typeName, bool includeTest,
                                          std::string& results, std::string& misrs, bool progressStart) = 0;
  // 19
  virtual std::int32_t VerifyWrittenFlashManual(std::int32_t delay, std::int32_t modeByte,
                                                std::int32_t firstLine, std::int32_t lastLine,
                                                std::string& misr) = 0;
  // 20, 21, 22
  virtual std::int32_t VerifyWrittenFlashPacket26(std::int32_t delay, const std::string& typeName,
                                                  std::string& misr, bool progressStart) = 0;
  virtual std::int32_t VerifyWrittenFlashProgram(std::int32_t delay, const std::string& typeName,
                                                 std::string& misr, bool progressStart) = 0;
  virtual std::int32_t VerifyWrittenFlashTest(std::int32_t delay, const std::string& typeName,
                                              std::string& misr, bool progressStart) = 0;
  // 23
  virtual std::int32_t WriteFlashCharacter(std::int32_t delay, const std::string& typeName, std::string& misr,
                                           bool progressStart) = 0;
  // 24
  virtual std::int32_t WriteFlash(std::int32_t delay, const std::string& typeName, bool includeTest,
                                  std::string& results, std::string& misrs) = 0;
  // 25, 26, 27
  virtual std::int32_t WriteFlashPacket26(std::int32_t delay, const std::string& typeName, std::string& misr,
                                          bool progressStart) = 0;
  virtual std::int32_t WriteFlashProgram(std::int32_t delay, const std::string& typeName, std::string& misr,
                                         bool progressStart) = 0;
  virtual std::int32_t WriteFlashTest(std::int32_t delay, const std::string& typeName, std::string& misr,
                                      bool progressStart) = 0;
  // 28: out delay (set to 0 first) and power of ten (set before anything else).
  virtual std::int32_t GetDelayDefault(std::int32_t activity, std::int16_t& delay,
                                       std::int16_t& powerOfTen) = 0;
  // 29, 30
  virtual void SetDelayVariant(std::int32_t variant) = 0;
  virtual void SetMemoryVariant(std::int32_t variant) = 0;
  // 31
  virtual std::string GetHexFileName() const = 0;
  // 32: IspTask -> mode byte.
  virtual std::int32_t GetModeByte(std::int32_t task, std::uint8_t& modeByte) = 0;
  // 33
  virtual std::int32_t ParseHexFile() = 0;
  // 34
  virtual std::int32_t RemoveCrcFile(bool removeAlways) = 0;
  // 35: FlashSection -> erase sectors.
  virtual std::int32_t GetSectorRange(std::int32_t section, std::int32_t& firstSector,
                                      std::int32_t& lastSector) = 0;
  // 36
  virtual void SetHexFileName(const std::string& name) = 0;
};

}  // namespace orvik::flash
