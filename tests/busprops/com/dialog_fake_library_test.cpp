// The dialog over a scripted register access library, for what the bench cannot provoke:
// settings that cannot be read back, installed interfaces that change between two uses,
// and the instance state after the close box.
#include <gtest/gtest.h>

#include <map>

#include "bus_properties_support.h"
#include "form_driver.h"
#include "i2c_parm.h"

namespace orvik::test {
namespace {

using namespace orvik::busprops;

constexpr const char* kGuidA = "{9C6B80A0-61ED-11d2-A07C-0000F68A2A09}";
constexpr const char* kGuidB = "{9C6B80A1-61ED-11d2-A07C-0000F68A2A09}";

// Implements VexBusLibrary with fields a test changes between uses: readable makes reads fail and
// sets report failure, interfaces is the list NextInterface walks, deviceGuid is what reads
// report, and sets records every SetDeviceParameters call.
class ScriptedLibrary final : public VexBusLibrary {
 public:
  struct Call {
    std::uint32_t saveToDatabase;
    std::string guid;
  };
  bool readable = true;
  std::vector<std::string> interfaces = {kGuidA, kGuidB};
  std::string deviceGuid = kGuidA;
  std::vector<Call> sets;

  // Only "DEV" gets a handle (7); any other name gets 0, which GetDeviceParameters refuses.
  VexDeviceHandle GetDeviceHandle(const std::string& name) override { return name == "DEV" ? 7 : 0; }
  int GetDeviceParameters(VexDeviceHandle device, DeviceParameters* record) override {
    if (!readable || device != 7) return 0;
    record->bitrate = 100000;
    record->deviceAddress = 0x29;
    record->printerPort = 1;
    // Allocated with SysAllocStringByteLen, matching the SysFreeString that ReadBusSettings
    // applies to this field.
    record->interfaceGuid = reinterpret_cast<char*>(
        SysAllocStringByteLen(deviceGuid.data(), static_cast<UINT>(deviceGuid.size())));
    return 1;
  }
  int SetDeviceParameters(VexDeviceHandle, DeviceParameters* record) override {
    // Each call is recorded even when it then reports failure; a null GUID is recorded as empty
    // text.
    sets.push_back({record->saveToDatabase, record->interfaceGuid ? record->interfaceGuid : ""});
    return readable ? 1 : 0;
  }
  int GetMessageBoxOnErrors(VexDeviceHandle) override { return 0; }
  void MessageBoxOnErrors(VexDeviceHandle, int) override {}
  // Null starts the walk at the first GUID; otherwise the one after previous. An empty string ends
  // it, also when previous is last or unknown: with {A, B}, null gives A, A gives B, B gives "".
  std::string NextInterface(const std::string* previous) override {
    if (!previous) return interfaces.empty() ? std::string() : interfaces[0];
    for (size_t i = 0; i + 1 < interfaces.size(); ++i) {
      if (interfaces[i] == *previous) return interfaces[i + 1];
    }
    return std::string();
  }
  // The type text is "Type " followed by the eight characters after the opening brace.
  std::string InterfaceTypeText(const std::string& guid) override { return "Type " + guid.substr(1, 8); }
  // Every metric reads as 0 and the call reports 0.
  int DriverMetric(const std::string&, int, int* value) override {
    *value = 0;
    return 0;
  }
  // Counts only calls with saveToDatabase exactly 1, the ones asking to store; sets that do not
  // store are left out.
  size_t StoringSets() const {
    size_t n = 0;
    for (const Call& c : sets) n += c.saveToDatabase == 1 ? 1 : 0;
    return n;
  }
};

TEST(DialogOverScriptedLibrary, UnreadableSettingsAreNotWrittenBackAfterAFailedApply) {
  ScriptedLibrary library;
  // Reads fail, so the dialog gets no GUID and no interface item can match.
  library.readable = false;
  I2CParm dialog(library);
  dialog.AddDeviceName("DEV");
  Boxes().Clear();
  ASSERT_TRUE(RunWithForm([&] { dialog.ShowModal("", ""); },
                          [](FormDriver& form) {
                            form.Click(kOkButton);  // no interface matches: not valid
                            form.Click(kCancelButton);
                          }));
  EXPECT_EQ(Boxes().Texts(), std::vector<std::string>{"DEV: settings are not valid."});
  EXPECT_EQ(library.StoringSets(), 0u);  // no all-zero record stored as a rollback
  // The device list is emptied when the form closes, even after the failure box.
  EXPECT_EQ(dialog.DeviceCount(), 0u);
}

TEST(DialogOverScriptedLibrary, TheInterfaceListOfEachUseNamesItsOwnGuids) {
  ScriptedLibrary library;
  I2CParm dialog(library);
  dialog.AddDeviceName("DEV");
  ASSERT_TRUE(RunWithForm([&] { dialog.ShowModal("", ""); },
                          [](FormDriver& form) {
                            // Both scripted GUIDs are listed.
                            EXPECT_EQ(form.Items(kInterfaceCombo).size(), 2u);
                            form.PressKey(kBitrateBox, VK_ESCAPE);
                          }));
  EXPECT_EQ(dialog.DeviceCount(), 0u);

  // An interface was removed before the next use.
  library.interfaces = {kGuidB};
  library.deviceGuid = kGuidB;
  library.sets.clear();
  dialog.AddDeviceName("DEV");
  ASSERT_TRUE(RunWithForm([&] { dialog.ShowModal("", ""); },
                          [](FormDriver& form) {
                            // The one remaining item matches the device's GUID, so it is selected
                            // at index 0.
                            EXPECT_EQ(form.Selected(kInterfaceCombo), 0);
                            form.Click(kOkButton);
                          }));
  ASSERT_EQ(library.StoringSets(), 1u);
  // The stored GUID comes from this use's list, not from the list of the first use.
  EXPECT_EQ(library.sets.back().guid, kGuidB);
}

TEST(DialogOverScriptedLibrary, CloseBoxEmptiesTheDeviceList) {
  ScriptedLibrary library;
  I2CParm dialog(library);
  dialog.AddDeviceName("DEV");
  // The same name is added twice before one use.
  dialog.AddDeviceName("DEV");
  ASSERT_TRUE(RunWithForm([&] { dialog.ShowModal("Bus", "Slave"); },
                          [](FormDriver& form) {
                            EXPECT_EQ(form.Caption(), "Bus");
                            EXPECT_EQ(form.Text(kSlaveFrame), "Slave");
                            form.CloseBox();
                          }));
  EXPECT_EQ(dialog.DeviceCount(), 0u);
  EXPECT_TRUE(library.sets.size() % 2 == 0);  // probes and their restores only
  EXPECT_EQ(library.StoringSets(), 0u);
}

}  // namespace
}  // namespace orvik::test
