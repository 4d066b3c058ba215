/*
 * Declares the McmDevice implementation for the one-time-programmable family. It holds its host by
 * reference and owns by value its layout, parsed HEX file, download data and dump file. Callers
 * reach it only through the McmDevice overrides. The three section-level steps and PulseValue are
 * public so tests can drive a single pulse-width setting, section write or section verify without
 * the full AutoExecute sequence. The private helpers read a status byte and count the messages and
 * pages of one section or of all sections.
 */
#pragma once
// RomMcmDevice: the ROM device family (types 18 and 19) on one chip "SELA".  Its memory is
// one-time programmable: no erase and no MISR.  The engine sets the programming pulse
// width, sends the ready-made write messages and verifies by reading every cell back,
// between entering and leaving ISP.  Operations the family does not have answer 77.
//
// Every bus message goes through the host's DeviceBus; the write messages and data pages
// are RomDownloadData's; tables and mode bytes are RomLayout's.

#include <cstdint>
#include <string>

#include "device_host.h"
#include "dump_file.h"
#include "hex_file.h"
#include "mcm_device.h"
#include "rom_download_data.h"
#include "rom_layout.h"

namespace orvik::flash {

class RomMcmDevice : public McmDevice {
 public:
  // `host` outlives the device.
  explicit RomMcmDevice(DeviceHost& host);
  // Overrides the McmDevice destructor, so a device deleted through the McmDevice pointer that the
  // factory returns runs this one.
  ~RomMcmDevice() override;

  // Copying is deleted: a copy would share host_ while duplicating the parsed file, the download
  // data and the dump state.
  RomMcmDevice(const RomMcmDevice&) = delete;
  RomMcmDevice& operator=(const RomMcmDevice&) = delete;

  // AutoExecute keeps the whole flash-family parameter list, erase and MISR outputs included,
  // because McmDevice fixes the signature.
  std::int32_t AutoExecute(const std::string& typeName, std::int32_t writeDelay, bool enterIsp,
                           bool quickErase, bool includeTest, bool blankCheck, std::string& erasedResults,
                           std::string& writtenResults, std::string& erasedMisrs,
                           std::string& writtenMisrs) override;
  std::int32_t CreateDumpFile(const std::string& hexFileName, const std::string& typeName) override;
  std::int32_t EnterISP(std::int32_t delay) override;
  std::int32_t EraseFlashCharacter(std::int32_t, const std::string&, bool, std::string&, bool) override;
  std::int32_t EraseFlash(std::int32_t, const std::string&, bool, bool, std::string&, std::string&) override;
  std::int32_t EraseFlashManual(std::int32_t, std::int32_t, std::int32_t, std::int32_t, bool) override;
  std::int32_t EraseFlashPacket26(std::int32_t, const std::string&, bool, std::string&, bool) override;
  std::int32_t EraseFlashProgram(std::int32_t, const std::string&, bool, std::string&, bool) override;
  std::int32_t EraseFlashTest(std::int32_t, const std::string&, bool, std::string&, bool) override;
  std::int32_t LeaveISP() override;
  std::int32_t VerifyErasedFlashCharacter(std::int32_t, const std::string&, std::string&) override;
  std::int32_t VerifyErasedFlash(std::int32_t, const std::string&, bool, std::string&, std::string&) override;
  std::int32_t VerifyErasedFlashManual(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                       std::string&) override;
  std::int32_t VerifyErasedFlashPacket26(std::int32_t, const std::string&, std::string&) override;
  std::int32_t VerifyErasedFlashProgram(std::int32_t, const std::string&, std::string&) override;
  std::int32_t VerifyErasedFlashTest(std::int32_t, const std::string&, std::string&) override;
  std::int32_t VerifyWrittenFlashCharacter(std::int32_t delay, const std::string& typeName, std::string& misr,
                                           bool progressStart) override;
  std::int32_t VerifyWrittenFlash(std::int32_t delay, const std::string& typeName, bool includeTest,
                                  std::string& results, std::string& misrs, bool progressStart) override;
  std::int32_t VerifyWrittenFlashManual(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                        std::string&) override;
  std::int32_t VerifyWrittenFlashPacket26(std::int32_t delay, const std::string& typeName, std::string& misr,
                                          bool progressStart) override;
  std::int32_t VerifyWrittenFlashProgram(std::int32_t delay, const std::string& typeName, std::string& misr,
                                         bool progressStart) override;
  std::int32_t VerifyWrittenFlashTest(std::int32_t, const std::string&, std::string&, bool) override;
  std::int32_t WriteFlashCharacter(std::int32_t delay, const std::string& typeName, std::string& misr,
                                   bool progressStart) override;
  std::int32_t WriteFlash(std::int32_t delay, const std::string& typeName, bool includeTest,
                          std::string& results, std::string& misrs) override;
  std::int32_t WriteFlashPacket26(std::int32_t delay, const std::string& typeName, std::string& misr,
                                  bool progressStart) override;
  std::int32_t WriteFlashProgram(std::int32_t delay, const std::string& typeName, std::string& misr,
                                 bool progressStart) override;
  std::int32_t WriteFlashTest(std::int32_t, const std::string&, std::string&, bool) override;
  std::int32_t GetDelayDefault(std::int32_t activity, std::int16_t& delay, std::int16_t& powerOfTen) override;
  void SetDelayVariant(std::int32_t variant) override;
  void SetMemoryVariant(std::int32_t variant) override;
  // GetHexFileName and SetHexFileName let FlashContext carry the selected file name from one
  // device object to the next when the device type changes.
  std::string GetHexFileName() const override;
  std::int32_t GetModeByte(std::int32_t task, std::uint8_t& modeByte) override;
  std::int32_t ParseHexFile() override;
  std::int32_t RemoveCrcFile(bool removeAlways) override;
  std::int32_t GetSectorRange(std::int32_t section, std::int32_t& firstSector,
                              std::int32_t& lastSector) override;
  void SetHexFileName(const std::string& name) override;

  // Internal steps, public for the tests.
  std::int32_t SetPulseWidth(std::int32_t delayUs);
  std::int32_t RomWriteSection(std::int32_t delay, std::int32_t section);
  std::int32_t RomVerifySection(std::int32_t verifyTask, std::int32_t section);

  // The pulse value of a pulse width in microseconds: delay / 0.9766, truncated.
  static std::int64_t PulseValue(std::int32_t delayUs);

  // These return references into this object, valid only while the device lives.
  const RomLayout& Layout() const { return layout_; }
  const RomDownloadData& DownloadData() const { return data_; }

 private:
  std::int32_t ReadStatus(std::uint8_t& status);
  std::int32_t WriteSectionAndVerify(std::int32_t section, std::int32_t delay, bool progressStart);
  std::int32_t VerifyWrittenSection(std::int32_t section, bool progressStart);
  // Message and page counts for one section and in total; they are const, so they read the layout
  // and download data without changing them.
  std::int32_t SectionMessageCount(std::int32_t section) const;
  std::int32_t SectionPageCount(std::int32_t section) const;
  std::int32_t AllMessages() const;
  std::int32_t AllPages() const;

  // Not owned: the host must outlive the device, and FlashContext passes itself here.
  DeviceHost& host_;
  // Members are constructed in this order, so layout_ and hexFile_ already exist when data_ and
  // dump_ are built, and an initializer-list entry may use an earlier member.
  RomLayout layout_;
  HexFile hexFile_;
  RomDownloadData data_;
  DumpFile dump_;
};

}  // namespace orvik::flash
